// Calls back 60 times a second, on a thread of its own, for as long as it lives. Missed ticks are dropped.
#pragma once

#include <functional>

#include "platform/media/PacedThread.h"

namespace platform {

class DisplayLink {
public:
    static constexpr int ticksPerSecond = 60;

    explicit DisplayLink(std::function<void(MediaClock::time_point refresh)> tick);

private:
    PacedThread thread_;
};

}  // namespace platform
