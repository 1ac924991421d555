// An RTMP ingest and media server: nginx with its RTMP module, which records every publish.
// Its methods may be called from any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace standins {

class Journal;

struct Publish {
    std::string application;
    std::string name;   ///< Up to a '?'; "&" is part of a name.
    std::string query;  ///< What followed the '?'.
    std::string tcUrl;
    bool live = true;  ///< False once the publisher has gone.
    /// An FLV file; set once it is complete, just after the publish ends. It stays empty for a publish that
    /// ended before its first frame, of which nothing is recorded.
    std::filesystem::path recording;
    bool finished = false;  ///< True once the server is done with the recording, or with the lack of one.
};

class RtmpServer {
public:
    struct Options {
        std::filesystem::path folder;  ///< For its configuration, log and recordings.
        std::vector<std::string> applications = {"live"};
        int port = 0;  ///< 0 takes a free one.
        std::string name = "rtmp";
        Journal* journal = nullptr;
    };

    /// Listens when it returns; throws StandinError if it cannot.
    explicit RtmpServer(Options options);
    ~RtmpServer();

    int port() const;
    /// Such as "rtmp://127.0.0.1:40123/live".
    std::string url(const std::string& application = "live") const;

    /// Every accepted publish so far, oldest first.
    std::vector<Publish> publishes() const;
    bool isLive(const std::string& name) const;
    /// Where nginx writes the recording of the name's live publish, until it ends.
    std::filesystem::path draftOf(const std::string& name) const;

    /// Closes the connection of the stream's publisher.
    void dropPublisher(const std::string& application, const std::string& name);

    /// nginx's next report that a publish has ended reaches the server this much later, as it may on a busy
    /// machine, where it travels on a connection of its own.
    void delayPublishEnd(std::chrono::milliseconds delay);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standins
