// Serves the streams of an RtmpServer as FLV over HTTP, through one ffmpeg process for each player.
// "/live/s1.flv" is the stream "s1" of the application "live". Any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "standins/base/TcpServer.h"

namespace standins {

class RtmpServer;

class HttpFlvServer {
public:
    explicit HttpFlvServer(const RtmpServer& origin, int port = 0);

    int port() const { return server_.port(); }
    /// Such as "http://127.0.0.1:40123/live".
    std::string url(const std::string& application = "live") const;

    /// Answers that path with 302 from now on.
    void redirect(const std::string& path, const std::string& location);

    /// The path and query of every request so far.
    std::vector<std::string> requests() const;

private:
    void serve(TcpConnection& player);
    void relay(TcpConnection& player, const std::string& stream) const;

    const RtmpServer& origin_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> redirects_;
    std::vector<std::string> requests_;
    TcpServer server_;  // Last, so that its sessions end before the rest goes.
};

}  // namespace standins
