// Lets any thread break off the network calls in which another is blocked, so that a stalled ingest cannot
// hang a stop.
#pragma once

#include <mutex>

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

    /// It stays tripped until each trip() has had its reset().
    void trip();
    void reset();
    bool isTripped() const;

private:
    mutable std::mutex mutex_;
    int trips_ = 0;
    int socket_ = -1;
};

}  // namespace kx
