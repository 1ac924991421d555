// How tests let things happen: waiting for a condition, and moving the clock. Main thread.
#pragma once

#include <chrono>
#include <functional>

#include "platform/core/Clock.h"

namespace test {

/// Generous, because it is only ever used up by a test that fails.
constexpr std::chrono::seconds patience{30};

/// Runs the main queue (and Qt's events, in a suite that has them) until `done` holds.
/// Returns false after `timeout` of real time.
[[nodiscard]] bool waitUntil(const std::function<bool()>& done, platform::Duration timeout = patience);

/// Runs the main queue until nothing is due.
void settle();

/// Runs the main queue for a stretch of real time: for media, which is paced by the machine's clock.
void runFor(platform::Duration realTime);

/// Moves the platform clock forward, stopping at each deadline of the main queue to run what is due.
void advance(platform::Duration step);

/// Moves the platform clock `step` at a time until `done` holds, with `realTime` between the steps: it
/// hurries through the waits of timers while media, which keeps the machine's time, still fills each period
/// that is measured on the platform clock (a stream that sends nothing for two of them is taken for dead).
/// Returns false after `timeout` of real time.
[[nodiscard]] bool advanceUntil(const std::function<bool()>& done, platform::Duration step,
                                platform::Duration realTime, platform::Duration timeout = patience);

/// Stops the platform clock while it lives, so that "not yet at 29.9 s" holds on a busy machine too.
class FrozenClock {
public:
    FrozenClock() { platform::clock::setFrozen(true); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
    ~FrozenClock() { platform::clock::setFrozen(false); }
};

/// Lets a suite's main() add its own event loop to all of the above.
void setEventPump(std::function<void()> pump);

}  // namespace test
