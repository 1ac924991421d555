#include "standins/api/UpdateService.h"

#include <nlohmann/json.hpp>

namespace standins {
namespace {

constexpr auto appId = "0123456789abcdef01234567";
constexpr auto apiToken = "stand-in-update-token";

}  // namespace

UpdateService::UpdateService(Journal* journal) : server_({.name = "update", .journal = journal}) {
    server_.route(std::string("/apps/latest/") + appId,
                  [this](const HttpRequest& request) { return latest(request); });
    server_.route("/download", [](const HttpRequest&) {
        return HttpReply{.body = "The download page of KXAnchorTool.\n", .contentType = "text/plain"};
    });
}

nlohmann::json UpdateService::settingsOverlay() const {
    return {{"api", {{"update", {{"baseUrl", server_.url()}, {"appId", appId}, {"apiToken", apiToken}}}}}};
}

void UpdateService::publish(Release release) {
    const std::lock_guard lock(mutex_);
    release_ = std::move(release);
}

std::string UpdateService::downloadUrl() const {
    return server_.url() + "/download";
}

HttpReply UpdateService::latest(const HttpRequest& request) const {
    if (request.parameter("api_token") != apiToken) {
        return {.status = 401};
    }
    const std::lock_guard lock(mutex_);
    const nlohmann::json release = {
        {"name", "KXAnchorTool"},
        {"build", release_.build},
        {"versionShort", release_.versionShort},
        {"changelog", release_.changelog},
        {"installUrl", downloadUrl()},
        {"update_url", release_.updateUrl.empty() ? downloadUrl() : release_.updateUrl}};
    return {.body = release.dump()};
}

}  // namespace standins
