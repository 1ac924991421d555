#include "framework/av/net/Setting.h"

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/net/Url.h"

namespace KELU::AV {
namespace {

constexpr char tag[] = "Setting";
constexpr int failuresBeforeBackup = 3;

}  // namespace

bool Setting::Init(std::uint32_t appID, const stream& appSign) {
    const auto app = AppCredentials::FromSign(appID, appSign);
    if (!app) {
        KELU_ERROR(tag, "CheckSignature fail");
        return false;
    }
    Write(app_, *app);
    UpdateBaseUrl();
    KELU_NOTICE(tag, "[Setting::Init], appID:%u", appID);
    return true;
}

void Setting::Uninit() {
    const std::lock_guard lock(mutex_);
    app_ = {};
    userID_.clear();
    userName_.clear();
    initData_ = {};
}

void Setting::SetUserID(const std::string& userID) {
    if (Write(userID_, userID) != userID) {
        UserIDDidChange.notify(userID);
    }
}

std::string Setting::GetHostOSInfoEx() const {
    const auto info = Read(hostOSInfo_);
    return info.empty() ? GetHostOSType() : info;
}

void Setting::SetUseTestEnv(bool use) {
    useTestEnv_ = use;
    UpdateBaseUrl();
}

void Setting::SetUseAlphaEnv(bool use) {
    useAlphaEnv_ = use;
    UpdateBaseUrl();
}

void Setting::UpdateBaseUrl() {
    const std::uint32_t appID = GetAppID();
    if (appID == 0) {
        return;
    }
    const char* environment = useAlphaEnv_ ? "alpha" : useTestEnv_ ? "test" : "online";
    const char* service = g_nBizType == realTimeVideoBizType ? "rtv" : "live";
    const auto url = [&](const char* key) {
        return ReplaceAll(GetServiceUrl(format("framework.av.%s.%s", environment, key), appID), "{SERVICE}",
                          service);
    };
    Write(hosts_, {Hosts{{url("hbUrl"), url("backupHbUrl")}}, Hosts{{url("baseUrl"), url("backupBaseUrl")}},
                   Hosts{{url("reportUrl"), url("backupReportUrl")}}});
    if (const auto name = format("%u_%s_%s", appID, service, environment);
        Write(serviceName_, name) != name) {
        ServiceDidChange.notify();
    }
}

ServiceUrls Setting::GetUrls(ServerCmdType type) const {
    return Read(hosts_.at(static_cast<std::size_t>(type)).urls);
}

void Setting::AddServerCmdResult(ServerCmdType type, bool wasReached) {
    const std::lock_guard lock(mutex_);
    auto& [urls, failures] = hosts_.at(static_cast<std::size_t>(type));
    failures = wasReached ? 0 : failures + 1;
    if (failures >= failuresBeforeBackup && !urls.backup.empty()) {
        failures = 0;
        std::swap(urls.base, urls.backup);
        KELU_WARNING(tag, "[Setting::AddServerCmdResult] type %d now uses %s", type, urls.base);
    }
}

void Setting::SetNetworkConnected(bool connected) {
    if (networkConnected_.exchange(connected) != connected) {
        KELU_NOTICE(tag, "[Setting::SetNetworkConnected] connected: %s", KeluDescription(connected));
        notifications_.NetworkConnectionDidChange.notify(connected);
    }
}

void Setting::SetNetType(KELUNetType type) {
    if (netType_.exchange(type) != type) {
        notifications_.NetTypeDidChange.notify(type);
    }
}

}  // namespace KELU::AV
