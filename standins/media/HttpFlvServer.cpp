/*
 * A player's session runs in serve(), which reads one request, lists its target and answers with a
 * redirect, a stream or a 404. For a stream, relay() has ffmpeg pull it from the origin and push
 * FLV to an inlet of its own on loopback, whose session passes each piece on to the player. The
 * redirects and the request list are shared between sessions under mutex_.
 */
#include "standins/media/HttpFlvServer.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

#include "standins/base/ChildLog.h"
#include "standins/base/ChildProcess.h"
#include "standins/media/RtmpServer.h"

namespace standins {
namespace {

constexpr std::size_t maxRequestBytes = 16384;

// The size is hexadecimal and counts the payload alone: 26 bytes follow "1a". A size of 0 would
// mark the end of the body.
std::string chunk(std::string_view bytes) {
    std::ostringstream text;
    text << std::hex << bytes.size() << "\r\n" << bytes << "\r\n";
    return text.str();
}

std::string readTarget(TcpConnection& player) {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < maxRequestBytes) {
        const auto bytes = player.readSome();
        // A player that leaves before the blank line gives an empty target, as does a method other
        // than GET; serve() still lists it.
        if (!bytes) {
            return {};
        }
        head += *bytes;
    }
    std::string method;
    std::string target;
    std::istringstream(head) >> method >> target;
    return method == "GET" ? target : "";
}

}  // namespace

HttpFlvServer::HttpFlvServer(const RtmpServer& origin, int port)
    : origin_(origin),
      server_({"the HTTP-FLV server", port}, [this](const auto& player) { serve(*player); }) {}

std::string HttpFlvServer::url(const std::string& application) const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/" + application;
}

void HttpFlvServer::redirect(const std::string& path, const std::string& location) {
    const std::lock_guard lock(mutex_);
    redirects_[path] = location;
}

std::vector<std::string> HttpFlvServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HttpFlvServer::serve(TcpConnection& player) {
    const std::string target = readTarget(player);
    const std::filesystem::path path = target.substr(0, target.find('?'));
    std::unique_lock lock(mutex_);
    requests_.push_back(target);
    // The query is cut off by now, so a redirect of "/live/s1.flv" also catches
    // "/live/s1.flv?a=1". An empty location counts as none.
    const std::string location = redirects_.contains(path) ? redirects_.at(path) : "";
    // relay() lasts as long as the playback; under the lock it would stall requests(), redirect()
    // and the other players.
    lock.unlock();
    if (!location.empty()) {
        player.write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
    } else if (path.extension() == ".flv" && origin_.isLive(path.stem())) {
        player.write("HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nTransfer-Encoding: chunked\r\n\r\n");
        // "/live/s1.flv" becomes "live/s1", since url() puts the slash before it.
        relay(player, origin_.url(path.parent_path().relative_path() / path.stem()));
    } else {
        player.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }
}

// The relay's log says which side ended it, and how much it had passed on by then.
void HttpFlvServer::relay(TcpConnection& player, const std::string& stream) const {
    std::mutex mutex;
    std::string ending = "the player's connection ended";
    const TcpServer inlet({}, [&](const auto& output) {
        std::size_t bytes = 0;
        std::optional<std::string> piece;
        bool delivered = true;
        for (piece = output->readSome(); piece && (delivered = player.write(chunk(*piece)));
             piece = output->readSome()) {
            bytes += piece->size();
        }
        {
            const std::lock_guard lock(mutex);
            ending = std::string(delivered ? "ffmpeg's output ended" : "the player stopped taking it") +
                     " after " + std::to_string(bytes) + " bytes";
        }
        // Ends the read loop below when ffmpeg finishes first. The ending is set before this, so
        // that the log gets it.
        player.close();
    });
    ChildProcess ffmpeg(
        {{"ffmpeg", "-nostdin", "-hide_banner", "-fpsprobesize", "0", "-i", stream, "-c", "copy",
          "-flush_packets", "1", "-f", "flv", "tcp://127.0.0.1:" + std::to_string(inlet.port())}});
    while (player.readSome()) {
    }
    const std::lock_guard lock(mutex);
    ffmpeg.log().note(ending);
    ffmpeg.stop(SIGKILL);
}

}  // namespace standins
