// Keeps a callback registered for as long as it lives. Any thread.
#pragma once

#include <functional>
#include <utility>

namespace platform {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    /// Once this returns the callback is not running on another thread and never runs again.
    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) {
            cancel();
        }
    }

    explicit operator bool() const { return cancel_ != nullptr; }

private:
    std::function<void()> cancel_;
};

}  // namespace platform
