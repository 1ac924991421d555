#include "standins/api/LogCollector.h"

#include <nlohmann/json.hpp>

namespace standins {

LogCollector::LogCollector(Journal* journal) : server_({.name = "app-log", .journal = journal}) {
    server_.route("/", [](const HttpRequest& request) {
        const bool isRecord = request.parameter("c") == "api" && request.parameter("a") == "appLog";
        return HttpReply{.status = isRecord ? 200 : 404, .contentType = "text/plain"};
    });
}

nlohmann::json LogCollector::settingsOverlay() const {
    return {{"api", {{"logUrl", server_.url()}}}};
}

}  // namespace standins
