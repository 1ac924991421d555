// The service that distributes the app's builds, over plain HTTP. Its methods may be called from any thread.
#pragma once

#include <mutex>

#include <nlohmann/json_fwd.hpp>

#include "standins/base/HttpServer.h"

namespace standins {

class UpdateService {
public:
    struct Release {
        std::string build = "1";
        std::string versionShort = "1.0";
        std::string changelog;
        std::string updateUrl;  ///< The download page, if empty; a hostile server names anything.
    };

    explicit UpdateService(Journal* journal = nullptr);

    /// The settings that point the app at this server, with the credentials that it expects.
    nlohmann::json settingsOverlay() const;

    /// Until then, the latest release is older than any app.
    void publish(Release release);
    std::string downloadUrl() const;

    HttpServer& server() { return server_; }

private:
    HttpReply latest(const HttpRequest& request) const;

    mutable std::mutex mutex_;
    Release release_;
    HttpServer server_;
};

}  // namespace standins
