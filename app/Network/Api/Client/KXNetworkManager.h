// The app's one request manager: it adds "ver" and "os" to the platform's requests and sorts the replies
// by their envelope. Main thread.
#pragma once

#include <map>

#include "app/Network/Api/Client/HttpClient.h"
#include "app/Network/Api/Client/KXResponseCache.h"

namespace kx {

/// Posted, without a payload, for a reply with code 100.
constexpr auto KX_NOTIFICATION_USER_SIGN_INVAILD = "KX_NOTIFICATION_USER_SIGN_INVAILD";

/// The platform's envelope of a reply: a JSON object with a "code". A reply that holds none, such as an empty
/// body or one that a broken transfer has cut to nothing, is malformed, whatever its status said.
std::variant<ApiReply, RequestFailure> envelopeOf(const HttpClient::Result& result);

enum class KXClientType : qint64 {
    api = 0,
    web = 1,    ///< For the silent sign-ins, which the server tells by their user agent.
    other = 2,  ///< For absolute addresses.
};

class KXNetworkManager {
public:
    static KXNetworkManager& defaultManager();

    /// Null for an unknown type; a request of such a type is not sent and never answered.
    static HttpClient* getRequestManager(KXClientType type);

    /// Appends the parameters that have a key and a value as a query.
    static QString addQueryParams(const QString& url, const Parameters& parameters);

    const QString& baseURL() const { return baseURL_; }
    /// Cancels every running request.
    void setBaseURL(const QString& baseURL);

    platform::Duration timeout() const { return timeout_; }
    void setTimeout(platform::Duration timeout);

    RequestTask post(const QString& path, KXClientType type, const Parameters& parameters,
                     ApiCallbacks callbacks);

    /// With `useCache`, success first gets the last reply to this path, if there is one, without a task.
    /// Only KXClientType::api looks at the reply's code.
    RequestTask get(const QString& path, KXClientType type, const Parameters& parameters,
                    ApiCallbacks callbacks, bool useCache = false);

    /// Requests outside the API, whose replies have no envelope. Unless `isHtml`, the reply must be JSON, and
    /// an empty one is not reported.
    RequestTask getOther(const QString& url, bool isHtml, const Parameters& parameters,
                         PlainCallbacks callbacks);
    RequestTask postOther(const QString& url, bool isHtml, const Parameters& parameters,
                          PlainCallbacks callbacks);

    void cancelAllRequests();
    /// Cancels the first request whose address begins with `url`, which may be a path below the base.
    void cancelRequestWithURL(const QString& url, KXClientType type);

    /// From now on online, isWifi and viaWWAN follow the machine.
    void watchReachability();

    Parameters builtinParameters;
    KXResponseCache cache;
    bool online = true;
    bool isWifi = true;
    bool viaWWAN = false;
    bool openWspx = false;

private:
    KXNetworkManager();

    RequestTask sendOther(Verb verb, const QString& url, bool isHtml, const Parameters& parameters,
                          PlainCallbacks callbacks);

    QString baseURL_;
    platform::Duration timeout_ = std::chrono::seconds(6);
    std::map<KXClientType, HttpClient> clients_;
    platform::Subscription reachability_;
};

}  // namespace kx
