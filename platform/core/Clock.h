// The clock that every timer and time-out in the process reads. Any thread.
//
// It follows the machine's monotonic clock until a test moves or stops it. Media pacing, which must
// keep real time whatever a test does, reads std::chrono::steady_clock instead.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/core/Subscription.h"

namespace platform {

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

namespace clock {

/// Monotonic time. Its origin is the machine's start, so it never reads 0.
TimePoint now();
std::int64_t nowMs();

/// Calendar time; it moves and stops together with now().
WallTime wallNow();

/// Calls `wake` after each jump, on the thread that made it. A loop that sleeps until a deadline uses
/// this to look at the clock again.
[[nodiscard]] Subscription onJump(std::function<void()> wake);

// For tests.
void advance(Duration step);
void setWallTime(WallTime time);
/// While frozen, only advance() moves the clock.
void setFrozen(bool frozen);

}  // namespace clock
}  // namespace platform
