#include "standins/api/PushDispatchers.h"

#include <nlohmann/json.hpp>

namespace standins {

PushDispatchers::PushDispatchers(Journal* journal)
    : dl_({.name = "dispatch-dl", .journal = journal}),
      yf_({.name = "dispatch-yf", .journal = journal}),
      uploadSink_({.name = "upload-sink", .journal = journal}) {
    uploadSink_.route("/hello", [](const HttpRequest& request) {
        return HttpReply{.status = request.parts.empty() ? 400 : 200, .contentType = "text/plain"};
    });
    dl_.route("/dnionpush", [this](const HttpRequest& request) {
        return HttpReply{.body = nlohmann::json{{"sug", edgesFor(request)}}.dump(),
                         .contentType = "text/html"};
    });
    yf_.route("/d/10086", [this](const HttpRequest& request) {
        if (request.parameter("host") != yfIngestHost) {
            return HttpReply{.status = 404};
        }
        return HttpReply{.body = nlohmann::json{{"host", yfIngestHost}, {"ips", edgesFor(request)}}.dump()};
    });
}

nlohmann::json PushDispatchers::settingsOverlay() const {
    return {
        {"push",
         {{"dl",
           {{"dispatchUrl", dl_.url()}, {"ingestHost", dlIngestHost}, {"speedTestPort", uploadSink_.port()}}},
          {"yf", {{"dispatchUrl", yf_.url()}, {"ingestHost", yfIngestHost}}}}}};
}

void PushDispatchers::setEdges(std::vector<std::string> addresses) {
    const std::lock_guard lock(mutex_);
    edges_ = std::move(addresses);
}

std::vector<std::string> PushDispatchers::edgesFor(const HttpRequest& request) const {
    const std::lock_guard lock(mutex_);
    return request.parameter("app") == "kxlive" ? edges_ : std::vector<std::string>();
}

}  // namespace standins
