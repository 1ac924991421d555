/*
 * Holds one HttpClient for each kind of server and sorts what comes back into success, refusal or
 * failure. post() and get() add the built-in parameters and pass a completion from
 * envelopeCheck(), which reads the reply's code through envelopeOf(). getOther() and postOther()
 * go through sendOther(), without built-in parameters or an envelope. setBaseURL() rebuilds the
 * map of clients, so a pointer from getRequestManager() holds only until its next call.
 */
#include "app/Network/Api/Client/KXNetworkManager.h"

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Machine.h"

namespace kx {
namespace {

constexpr qint64 codeSignInInvalid = 100;
constexpr int osPhone = 1;
constexpr int osTablet = 3;

/// `accept` says whether a reply is a success.
HttpClient::Completion envelopeCheck(const QString& path, ApiCallbacks callbacks,
                                     std::function<bool(const ApiReply&)> accept) {
    return [path = maskSecrets(path), callbacks = std::move(callbacks),
            accept = std::move(accept)](const HttpClient::Result& result) {
        const auto envelope = envelopeOf(result);
        if (const auto* failure = std::get_if<RequestFailure>(&envelope)) {
            // Logged only for a caller that listens for failures, but even if its owner has gone
            // by now.
            if (callbacks.failure) {
                logFramed("网络错误", path);
            }
            callbacks.fail(*failure);
            return;
        }
        const auto& reply = std::get<ApiReply>(envelope);
        // Asked before the test for code 100: a GET through the web client is accepted whatever
        // its code, so it succeeds with 100 too and posts nothing.
        if (accept(reply)) {
            callbacks.succeed(reply);
            return;
        }
        // Posted before the error callback, and whether or not there is one or its owner still
        // lives.
        if (reply.code() == codeSignInInvalid) {
            platform::notificationCenter().post(KX_NOTIFICATION_USER_SIGN_INVAILD);
        }
        if (callbacks.error) {
            logFramed(reply.message(), path);
        }
        callbacks.refuse(reply);
    };
}

}  // namespace

std::variant<ApiReply, RequestFailure> envelopeOf(const HttpClient::Result& result) {
    if (const auto* failure = std::get_if<RequestFailure>(&result)) {
        return *failure;
    }
    const auto& response = std::get<HttpResponse>(result);
    const QJsonObject envelope = response.json.toObject();
    // For null or an array toObject() gives an empty object, which has no code either, so all of
    // these end as malformed.
    if (!response.json.isObject() || !asWholeNumber(envelope["code"])) {
        return RequestFailure{response.task, RequestFailure::Kind::malformed,
                              "The reply holds no envelope with a code"};
    }
    return ApiReply{response.task, envelope};
}

KXNetworkManager& KXNetworkManager::defaultManager() {
    static auto* manager = new KXNetworkManager;
    return *manager;
}

KXNetworkManager::KXNetworkManager() {
    const QString version = DeviceTool::appVersion();
    // Left empty, "ver" would be missing from a POST's address, since addQueryParams() drops empty
    // values.
    builtinParameters = {{"ver", version.isEmpty() ? "1.0.0" : version},
                         {"os", DeviceTool::deviceModel() == "iPad" ? osTablet : osPhone}};
    setBaseURL(textSetting("api.baseUrl"));
}

HttpClient* KXNetworkManager::getRequestManager(KXClientType type) {
    auto& clients = defaultManager().clients_;
    const auto client = clients.find(type);
    return client == clients.end() ? nullptr : &client->second;
}

QString KXNetworkManager::addQueryParams(const QString& url, const Parameters& parameters) {
    Parameters filled;
    for (const auto& [key, value] : parameters) {
        if (!key.isEmpty() && !value.isEmpty()) {
            filled.safeSetValue(key, value);
        }
    }
    return kx::addQueryParams(url, filled);
}

void KXNetworkManager::setBaseURL(const QString& baseURL) {
    baseURL_ = baseURL;
    // Must come first: it destroys the old clients, which cancels their requests, and
    // try_emplace() would leave an existing entry as it was. HttpClient can be neither copied nor
    // moved, so each one is built in place.
    clients_.clear();
    const QStringList types = HttpClient::jsonTypes() << "text/html"
                                                      << "text/plain";
    const QString domain = textSetting("api.webDomain");
    using Options = HttpClient::Options;
    clients_.try_emplace(KXClientType::api, Options{baseURL, domain + " Api Client", timeout_, types});
    clients_.try_emplace(KXClientType::web, Options{baseURL, domain, timeout_, types});
    // Has no base and no agent of its own: a relative address would stay relative, and the default
    // agent is sent.
    clients_.try_emplace(KXClientType::other, Options{.timeout = timeout_, .acceptedTypes = types});
}

void KXNetworkManager::setTimeout(platform::Duration timeout) {
    // Kept for the clients that the next setBaseURL() makes. Running requests keep the time-out
    // they were sent with. The initial 6 s allow a request 24 s in all.
    timeout_ = timeout;
    for (auto& [type, client] : clients_) {
        client.setTimeout(timeout);
    }
}

RequestTask KXNetworkManager::post(const QString& path, KXClientType type, const Parameters& parameters,
                                   ApiCallbacks callbacks) {
    HttpClient* client = getRequestManager(type);
    if (!client) {
        return {};
    }
    const auto accept = [](const ApiReply& reply) { return reply.code() == 0; };
    // The built-in parameters go into the query even of a POST; the caller's own go into the form.
    return client->send({Verb::post, addQueryParams(path, builtinParameters), parameters},
                        envelopeCheck(path, std::move(callbacks), accept));
}

RequestTask KXNetworkManager::get(const QString& path, KXClientType type, const Parameters& parameters,
                                  ApiCallbacks callbacks, bool useCache) {
    if (!getRequestManager(type)) {
        return {};
    }
    // Runs the success callback inside this call, before anything is sent. The network's reply
    // then goes through the same callbacks, so success may run twice.
    if (const auto cached = useCache ? cache.objectForKey(path) : std::nullopt) {
        callbacks.succeed({{}, *cached});
    }
    Parameters query = builtinParameters;
    query.merge(parameters);
    const auto accept = [this, path, type, useCache](const ApiReply& reply) {
        const bool accepted = reply.code() == 0 || type != KXClientType::api;
        // Only an accepted reply replaces the entry, so a refusal leaves the last accepted one in
        // place. The key is the path without the parameters.
        if (accepted && useCache) {
            cache.setObject(reply.envelope, path);
        }
        return accepted;
    };
    // Looked up again, since the success callback above may have called setBaseURL(); a pointer
    // taken before it would dangle.
    return clients_.at(type).send({Verb::get, path, query},
                                  envelopeCheck(path, std::move(callbacks), accept));
}

RequestTask KXNetworkManager::getOther(const QString& url, bool isHtml, const Parameters& parameters,
                                       PlainCallbacks callbacks) {
    return sendOther(Verb::get, url, isHtml, parameters, std::move(callbacks));
}

RequestTask KXNetworkManager::postOther(const QString& url, bool isHtml, const Parameters& parameters,
                                        PlainCallbacks callbacks) {
    return sendOther(Verb::post, url, isHtml, parameters, std::move(callbacks));
}

RequestTask KXNetworkManager::sendOther(Verb verb, const QString& url, bool isHtml,
                                        const Parameters& parameters, PlainCallbacks callbacks) {
    const HttpRequest request{verb, url, parameters, {}, isHtml ? ReplyFormat::bytes : ReplyFormat::json};
    return clients_.at(KXClientType::other)
        .send(request, [isHtml, callbacks = std::move(callbacks)](const HttpClient::Result& result) {
            // In a response `json` is null either because bytes were asked for, which is a
            // success, or because the body was blank, which ends here without a callback.
            const auto* response = std::get_if<HttpResponse>(&result);
            if (!response) {
                callbacks.fail(std::get<RequestFailure>(result));
            } else if (isHtml || !response->json.isNull()) {
                callbacks.succeed({response->task, decodeUtf8(response->body), response->json});
            }
        });
}

// Unlike setBaseURL(), this leaves the clients in place. The cancelled requests still report
// later, as RequestFailure::Kind::cancelled.
void KXNetworkManager::cancelAllRequests() {
    for (const auto& [type, client] : clients_) {
        client.cancelAll();
    }
}

void KXNetworkManager::cancelRequestWithURL(const QString& url, KXClientType type) {
    const HttpClient* client = getRequestManager(type);
    if (!client) {
        return;
    }
    const QString prefix = url.startsWith(baseURL_) ? url : baseURL_ + '/' + url;
    // The tasks come oldest first, so of several matches the oldest is cancelled and the others
    // run on.
    for (const RequestTask& task : client->tasks()) {
        if (task.url().startsWith(prefix)) {
            task.cancel();
            logLine("取消请求:" + maskSecrets(prefix));
            return;
        }
    }
}

void KXNetworkManager::watchReachability() {
    // Reads the state when it runs instead of taking the reported one, so a refresh that was
    // queued for long still sets the present state.
    const auto refresh = [this] {
        const platform::Reachability reachability = platform::machine().reachability.get();
        online = reachability != platform::Reachability::none;
        isWifi = reachability == platform::Reachability::wifi;
        viaWWAN = reachability == platform::Reachability::cellular;
    };
    // The flags are written on the main thread only, so a change is posted there and not applied
    // inside the watcher's callback.
    reachability_ =
        platform::machine().reachability.watch([refresh](auto) { platform::mainQueue().post(refresh); });
    // Sets the flags at once, without waiting for a first change. Coming after watch(), it leaves
    // no gap in which a change could go unnoticed.
    refresh();
}

}  // namespace kx
