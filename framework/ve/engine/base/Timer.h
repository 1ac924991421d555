// A named thread that makes one call every period, in real time. One thread at a time starts and stops it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/media/PacedThread.h"

namespace AVE {

class CTimer {
public:
    CTimer(std::string name, std::chrono::milliseconds period, std::function<void()> callback)
        : name_(std::move(name)), period_(period), callback_(std::move(callback)) {}

    /// Does nothing while it runs.
    void Start() {
        if (!thread_) {
            thread_.emplace(name_, longestCatchUp, [this](platform::MediaClock::time_point) {
                callback_();
                return period_;
            });
        }
    }

    /// The calls have ended when this returns.
    void Stop() { thread_.reset(); }

private:
    static constexpr std::chrono::seconds longestCatchUp{1};

    const std::string name_;
    const std::chrono::milliseconds period_;
    const std::function<void()> callback_;
    std::optional<platform::PacedThread> thread_;
};

}  // namespace AVE
