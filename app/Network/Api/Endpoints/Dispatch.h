// The push CDNs' dispatch queries, the fixed tables and the version checks. Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

/// The reply's text is a JSON object whose "sug" lists push IPs, best first.
void loadDiLianSuggestedIP(const QString& stream, PlainCallbacks callbacks = {});
/// The reply's text is a JSON object with "host", the ingest host asked for, and its "ips".
void loadYFDispatchIP(const QString& stream, PlainCallbacks callbacks = {});

inline constexpr Operation<> getCDNLines{get("static/v2.1/line/1.json")};
inline constexpr Operation<> getVideoAccessKey{get("static/v2.1/aks/2.json")};

/// The "list" of a Base64 JSON object. It sends nothing.
std::optional<QJsonArray> getIPPortWithServers(const QString& servers);

void checkUpdate(ApiCallbacks callbacks = {});
inline constexpr Operation<> checkAppStatus{get("static/v2.1/appstatus.json")};
inline constexpr Operation<> requestThemeConfigSuccess{post("static/v2.1/theme/6.json")};
void loadAppAD(ApiCallbacks callbacks = {});
inline constexpr CachedOperation<> loadAppActiveSuccess{
    {get("static/v2.1/ads/app.active/1/0/0.json"), {}, "position=app.active"}};
inline constexpr Operation<> getADInfoSuccess{get("actives/task/info.promote")};

/// Asks the distribution service of test builds.
void checkAdhocUpdate(PlainCallbacks callbacks = {});

}  // namespace kx::KXAPITool
