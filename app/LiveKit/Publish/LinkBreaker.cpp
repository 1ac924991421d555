#include "app/LiveKit/Publish/LinkBreaker.h"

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
    breaker_.socket_ = -1;
}

void LinkBreaker::trip() {
    const std::lock_guard lock(mutex_);
    ++trips_;
    if (socket_ >= 0) {
        shutdown(socket_, SHUT_RDWR);
    }
}

void LinkBreaker::reset() {
    const std::lock_guard lock(mutex_);
    --trips_;
}

bool LinkBreaker::isTripped() const {
    const std::lock_guard lock(mutex_);
    return trips_ > 0;
}

}  // namespace kx
