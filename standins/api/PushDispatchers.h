// The dispatch services of the two push CDNs, and the first one's sink for speed tests, over plain HTTP.
// Its methods may be called from any thread.
#pragma once

#include <mutex>

#include <nlohmann/json_fwd.hpp>

#include "standins/base/HttpServer.h"

namespace standins {

class PushDispatchers {
public:
    /// A dispatched push goes to the RTMP application "<ingest host>/kxlive".
    static constexpr auto dlIngestHost = "dl-push.varnix.example";
    static constexpr auto yfIngestHost = "yf-push.varnix.example";

    explicit PushDispatchers(Journal* journal = nullptr);

    /// The settings that point the app at these servers.
    nlohmann::json settingsOverlay() const;

    /// What both suggest, such as "127.0.0.1:40123"; until it is set, nothing.
    void setEdges(std::vector<std::string> addresses);

    HttpServer& dl() { return dl_; }
    HttpServer& yf() { return yf_; }
    HttpServer& uploadSink() { return uploadSink_; }

private:
    std::vector<std::string> edgesFor(const HttpRequest& request) const;

    mutable std::mutex mutex_;
    std::vector<std::string> edges_;
    HttpServer dl_;
    HttpServer yf_;
    HttpServer uploadSink_;
};

}  // namespace standins
