// The platform's collector of app log records, over plain HTTP. Any thread.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "standins/base/HttpServer.h"

namespace standins {

class LogCollector {
public:
    explicit LogCollector(Journal* journal = nullptr);

    /// The settings that point the app at this server.
    nlohmann::json settingsOverlay() const;

    /// The records are the queries of its requests.
    HttpServer& server() { return server_; }

private:
    HttpServer server_;
};

}  // namespace standins
