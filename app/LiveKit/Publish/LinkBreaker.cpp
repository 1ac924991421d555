/*
 * Counts trips under a mutex; a trip shuts down the socket that a Guard has registered and
 * requests a stop for other waits. A Deadline adds a trip from its own thread when time runs out,
 * and takes it back when it ends. Only one socket is registered at a time, so Guards must not
 * nest.
 */
#include "app/LiveKit/Publish/LinkBreaker.h"

#include <utility>

#include <sys/socket.h>

namespace kx {

LinkBreaker::Guard::Guard(LinkBreaker& breaker, int socket) : breaker_(breaker) {
    const std::lock_guard lock(breaker_.mutex_);
    breaker_.socket_ = socket;
    if (breaker_.trips_ > 0) {
        shutdown(socket, SHUT_RDWR);
    }
}

LinkBreaker::Guard::~Guard() {
    const std::lock_guard lock(breaker_.mutex_);
    // The system may reuse a closed socket's number, so a Guard must end before its socket is
    // closed.
    breaker_.socket_ = -1;
}

LinkBreaker::Deadline::Deadline(LinkBreaker& breaker, std::chrono::steady_clock::duration limit)
    : breaker_(breaker), at_(std::chrono::steady_clock::now() + limit), watcher_([this] { watch(); }) {}

LinkBreaker::Deadline::~Deadline() {
    end();
}

bool LinkBreaker::Deadline::hasPassed() const {
    return std::chrono::steady_clock::now() >= at_;
}

bool LinkBreaker::Deadline::end() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    woken_.notify_all();
    if (watcher_.joinable()) {
        watcher_.join();
    }
    const bool tripped = std::exchange(tripped_, false);
    // The watcher has been joined, so its trip is final and is taken back just once.
    if (tripped) {
        breaker_.reset();
    }
    return tripped;
}

void LinkBreaker::Deadline::watch() {
    std::unique_lock lock(mutex_);
    if (!woken_.wait_until(lock, at_, [this] { return ended_; })) {
        tripped_ = true;
        breaker_.trip();
    }
}

void LinkBreaker::trip() {
    const std::lock_guard lock(mutex_);
    ++trips_;
    stops_.request_stop();
    if (socket_ >= 0) {
        shutdown(socket_, SHUT_RDWR);
    }
}

void LinkBreaker::reset() {
    const std::lock_guard lock(mutex_);
    // With two trips, one reset leaves the breaker tripped. A requested stop cannot be withdrawn,
    // hence the new source.
    if (--trips_ == 0) {
        stops_ = {};
    }
}

bool LinkBreaker::isTripped() const {
    const std::lock_guard lock(mutex_);
    return trips_ > 0;
}

std::stop_token LinkBreaker::stopToken() const {
    const std::lock_guard lock(mutex_);
    return stops_.get_token();
}

}  // namespace kx
