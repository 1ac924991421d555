// The framework's HTTPS service: it opens each envelope, checks who signed it and hands it to the handler of
// its path. It serves init data, routes and the dispatch query itself, and takes statistics and logs; the
// stream service and the room service plug their paths into it.
//
// Its methods may be called from any thread. Handlers run on the server's threads, several at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standins/service/ServiceCall.h"

namespace standins {

class FrameworkService {
public:
    static constexpr std::uint32_t sampleAppId = 7;
    /// 32 bytes.
    static std::string sampleAppSign();

    /// The "code" of a refusal; its HTTP status is 200.
    enum Code { badRequest = 1000, unknownApp = 1001, badSignature = 1002 };

    struct Options {
        const CertificateAuthority* tls = nullptr;
        Journal* journal = nullptr;
        int port = 0;
        std::string envelopeKey = "Stand-in-Key-001";
    };

    /// Gets only calls whose signature holds, and returns the whole reply. It may read members without
    /// care: an exception of the JSON library is answered with badRequest.
    using Handler = std::function<nlohmann::json(const ServiceCall&)>;
    /// Keeps a handler in place. Its end waits for the handler's running calls; then the path gives 404.
    using Registration = std::shared_ptr<void>;

    static nlohmann::json success(nlohmann::json data = nlohmann::json::object());
    static nlohmann::json refusal(int code, const std::string& message);

    explicit FrameworkService(Options options);

    /// For scripted faults and the raw requests.
    HttpServer& http() { return http_; }
    /// The settings that point every environment of a client at this service and make it trust it.
    nlohmann::json settingsOverlay() const;

    std::optional<std::string> appSign(std::uint32_t appId) const;

    /// Takes the place of the path's earlier handler.
    [[nodiscard]] Registration handle(const std::string& path, Handler handler);

    /// A JSON merge patch for the "data" of "/init.html".
    void patchInitData(const nlohmann::json& patch);
    /// The array "routes" of "/route.html".
    void setRoutes(nlohmann::json routes);
    void setDispatchIps(std::vector<std::string> ips);
    /// Puts a user on the white list for log uploads.
    void requestLogsOf(const std::string& idName);

    /// In order of arrival, with the refused ones and those that met a scripted fault. '*' as in HttpServer.
    std::vector<ServiceCall> calls(const std::string& path = "*") const;
    /// The elements of every accepted "speed_detail"; all of them, or those of one "type".
    std::vector<nlohmann::json> statistics(const std::string& type = {}) const;
    /// The bytes of each accepted zip archive.
    std::vector<std::string> logArchives() const;

private:
    void serveOwnPaths();
    void serve(const std::string& path, Handler handler);
    HttpReply answer(const HttpRequest& request, const Handler& handler) const;
    std::optional<nlohmann::json> refusalOf(const ServiceCall& call) const;

    const Options options_;
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::string> apps_;
    nlohmann::json initData_;
    nlohmann::json routes_ = nlohmann::json::array();
    std::vector<std::string> dispatchIps_{"127.0.0.1"};
    std::vector<std::string> logWhiteList_;
    std::vector<nlohmann::json> statistics_;
    std::vector<std::string> logArchives_;
    HttpServer http_;  // Last, so that its handlers end before the rest goes.
};

}  // namespace standins
