// Lets any thread break off the network calls in which another is blocked, so that a stalled ingest cannot
// hang a stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kx {

class LinkBreaker {
public:
    /// While it lives, tripping the breaker shuts the socket down; a tripped one does so at once.
    class Guard {
    public:
        Guard(LinkBreaker& breaker, int socket);
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

    private:
        LinkBreaker& breaker_;
    };

    /// Trips the breaker once its time is up, unless it has ended first; its own trip lasts until it ends. It
    /// counts real time, which a peer that has stopped reading holds up whatever a test does with the clock.
    class Deadline {
    public:
        Deadline(LinkBreaker& breaker, std::chrono::steady_clock::duration limit);
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;
        ~Deadline();

        bool hasPassed() const;
        /// After it, the breaker is as it was before. Returns whether the time ran out first; later calls
        /// give false.
        bool end();

    private:
        void watch();

        LinkBreaker& breaker_;
        const std::chrono::steady_clock::time_point at_;
        mutable std::mutex mutex_;
        std::condition_variable woken_;
        bool ended_ = false;
        bool tripped_ = false;
        std::thread watcher_;
    };

    /// It stays tripped until each trip() has had its reset().
    void trip();
    void reset();
    bool isTripped() const;
    /// Asked to stop at the next trip, or already if the breaker is tripped: for waits that are no socket's.
    std::stop_token stopToken() const;

private:
    mutable std::mutex mutex_;
    int trips_ = 0;
    int socket_ = -1;
    std::stop_source stops_;  ///< A fresh one after the last reset.
};

}  // namespace kx
