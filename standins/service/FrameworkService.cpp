#include "standins/service/FrameworkService.h"

#include <algorithm>
#include <numeric>
#include <shared_mutex>

#include "standins/base/CertificateAuthority.h"
#include "standins/base/Journal.h"

namespace standins {
namespace {

using nlohmann::json;

constexpr char serviceName[] = "framework";

// A publish keeps the best grade down to about 70 % of its frame rate, whatever a calm picture does to its
// bit rate; a play keeps it while most frames arrive in the first half of the jitter histogram.
constexpr char defaultInitData[] = R"({
    "region_id": "local",
    "publish_strategy": 1, "play_strategy": 1, "play_first": "rtmp",
    "open_auth": false, "open_dispatch": 0, "pull_dispatch": 0,
    "quality_params": {
        "publish": {"a": 100, "c1": 2, "c2": 20, "Gfps": -30, "G1": -32, "G2": -60, "G3": -90},
        "play": {"B1": 10, "B2": 14, "B3": 18, "W0": 0, "W1": -30, "W2": -60, "W3": -100,
                 "G1": -20, "G2": -40, "G3": -70}
    }
})";

HttpReply replyOf(const json& reply) {
    return {200, reply.dump(-1, ' ', false, json::error_handler_t::replace)};
}

}  // namespace

std::string FrameworkService::sampleAppSign() {
    std::string sign(32, '\0');
    std::iota(sign.begin(), sign.end(), '\x70');
    return sign;
}

json FrameworkService::success(json data) {
    return {{"code", 0}, {"message", "success"}, {"data", std::move(data)}};
}

json FrameworkService::refusal(int code, const std::string& message) {
    return {{"code", code}, {"message", message}};
}

FrameworkService::FrameworkService(Options options)
    : options_(std::move(options)),
      apps_{{sampleAppId, sampleAppSign()}},
      initData_(json::parse(defaultInitData)),
      http_({.name = serviceName, .tls = options_.tls, .port = options_.port}) {
    initData_["dispatch_url"] =
        http_.url() + "/dispatch?id={ID_NAME}&app={APPNAME}&stream={STREAM_NAME}&type={TYPE}";
    serveOwnPaths();
}

void FrameworkService::serveOwnPaths() {
    const auto serveLocked = [this](const std::string& path, Handler handler) {
        serve(path, [this, handler = std::move(handler)](const ServiceCall& call) {
            const std::lock_guard lock(mutex_);
            return handler(call);
        });
    };
    serveLocked("/init.html", [this](const ServiceCall&) { return success(initData_); });
    serveLocked("/route.html", [this](const ServiceCall&) { return success({{"routes", routes_}}); });
    serveLocked("/speed/report", [](const ServiceCall&) { return success(); });
    serveLocked("/speed/logs", [this](const ServiceCall& call) {
        std::ranges::copy(call.body.at("speed_detail").get<std::vector<json>>(),
                          std::back_inserter(statistics_));
        return success();
    });
    serveLocked("/log/white-list", [this](const ServiceCall& call) {
        return success({{"upload", std::ranges::count(logWhiteList_, call.body.value("id_name", "")) > 0}});
    });
    serveLocked("/log/upload", [this](const ServiceCall& call) {
        const auto file = std::ranges::find(call.http.parts, "file", &FormPart::name);
        if (file == call.http.parts.end() || !file->content.starts_with("PK")) {
            return refusal(badRequest, "no archive");
        }
        logArchives_.push_back(file->content);
        return success();
    });
    http_.route("/dispatch", [this](const HttpRequest&) {
        const std::lock_guard lock(mutex_);
        return replyOf(success({{"ips", dispatchIps_}}));
    });
}

json FrameworkService::settingsOverlay() const {
    json framework = {{"envelopeKey", options_.envelopeKey}};
    for (const char* environment : {"online", "test", "alpha"}) {
        for (const char* key :
             {"baseUrl", "backupBaseUrl", "hbUrl", "backupHbUrl", "reportUrl", "backupReportUrl"}) {
            framework["av"][environment][key] = http_.url();
        }
        framework["room"][environment]["baseUrl"] = http_.url();
    }
    for (const char* environment : {"online", "test"}) {
        framework["room"][environment].update({{"reportUrl", http_.url()}, {"rtvReportUrl", http_.url()}});
    }
    json overlay = {{"framework", framework}};
    if (options_.tls != nullptr) {
        overlay["tls"]["caFile"] = options_.tls->caFile.string();
    }
    return overlay;
}

std::optional<std::string> FrameworkService::appSign(std::uint32_t appId) const {
    const std::lock_guard lock(mutex_);
    return apps_.contains(appId) ? std::optional(apps_.at(appId)) : std::nullopt;
}

FrameworkService::Registration FrameworkService::handle(const std::string& path, Handler handler) {
    struct Slot {
        std::shared_mutex running;
        Handler handler;
    };
    const auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    http_.route(path, [this, slot](const HttpRequest& request) {
        const std::shared_lock running(slot->running);
        return slot->handler ? answer(request, slot->handler)
                             : HttpReply{404, "no such path\n", "text/plain"};
    });
    return {slot.get(), [slot](void*) {
                const std::lock_guard alone(slot->running);
                slot->handler = nullptr;
            }};
}

void FrameworkService::serve(const std::string& path, Handler handler) {
    http_.route(path, [this, handler = std::move(handler)](const HttpRequest& request) {
        return answer(request, handler);
    });
}

HttpReply FrameworkService::answer(const HttpRequest& request, const Handler& handler) const {
    const auto call = ServiceCall::open(request, options_.envelopeKey);
    if (call.body.is_null()) {
        return {400, "the envelope does not open\n", "text/plain"};
    }
    json reply;
    try {
        const auto refused = refusalOf(call);
        reply = refused ? *refused : handler(call);
    } catch (const json::exception& error) {
        reply = refusal(badRequest, error.what());
    }
    if (options_.journal != nullptr) {
        json shown = call.body;
        for (const char* secret : {"AppSecret", "signature", "session_secret"}) {
            shown.erase(secret);
        }
        options_.journal->write(serviceName, {{"method", request.method},
                                              {"path", request.path},
                                              {"body", shown},
                                              {"code", reply.contains("code") ? reply["code"] : json()}});
    }
    return replyOf(reply);
}

// The time is not compared with ours, since tests move their client's clock.
std::optional<json> FrameworkService::refusalOf(const ServiceCall& call) const {
    const auto appId = call.body.value("appid", 0U);
    const auto sign = appSign(appId);
    if (!sign) {
        return refusal(unknownApp, "unknown app");
    }
    if (call.body.value("signature", "") != requestSignature(appId, call.body.at("timestamp"), *sign) ||
        call.body.value("AppSecret", "") != appSecret(*sign)) {
        return refusal(badSignature, "bad signature");
    }
    return std::nullopt;
}

void FrameworkService::patchInitData(const json& patch) {
    const std::lock_guard lock(mutex_);
    initData_.merge_patch(patch);
}

void FrameworkService::setRoutes(json routes) {
    const std::lock_guard lock(mutex_);
    routes_ = std::move(routes);
}

void FrameworkService::setDispatchIps(std::vector<std::string> ips) {
    const std::lock_guard lock(mutex_);
    dispatchIps_ = std::move(ips);
}

void FrameworkService::requestLogsOf(const std::string& idName) {
    const std::lock_guard lock(mutex_);
    logWhiteList_.push_back(idName);
}

std::vector<ServiceCall> FrameworkService::calls(const std::string& path) const {
    std::vector<ServiceCall> opened;
    for (const HttpRequest& request : http_.requests(path)) {
        opened.push_back(ServiceCall::open(request, options_.envelopeKey));
    }
    return opened;
}

std::vector<json> FrameworkService::statistics(const std::string& type) const {
    const std::lock_guard lock(mutex_);
    auto records = statistics_;
    std::erase_if(records,
                  [&](const json& record) { return !type.empty() && record.value("type", "") != type; });
    return records;
}

std::vector<std::string> FrameworkService::logArchives() const {
    const std::lock_guard lock(mutex_);
    return logArchives_;
}

}  // namespace standins
