/*
 * Drives the main queue and the optional event pump together, by real time or by the platform
 * clock. waitUntil() and settle() do the running; the other waits and the clock's steps build on
 * them.
 */
#include "tests/support/Wait.h"

#include <algorithm>

#include "platform/core/MainQueue.h"

namespace test {
namespace {

std::function<void()> eventPump;

void pumpEvents() {
    if (eventPump) {
        eventPump();
    }
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, platform::Duration timeout) {
    return platform::mainQueue().runUntil(
        [&] {
            pumpEvents();
            return done();
        },
        timeout);
}

void settle() {
    // Pumped events may queue work and that work may raise events, so both repeat until the queue
    // had nothing to run.
    do {
        pumpEvents();
    } while (platform::mainQueue().runPending());
}

void runFor(platform::Duration realTime) {
    std::ignore = waitUntil([] { return false; }, realTime);
}

void advance(platform::Duration step) {
    settle();
    while (step > platform::Duration::zero()) {
        platform::Duration stride = step;
        if (const auto deadline = platform::mainQueue().nextDeadline()) {
            // A step of 10 s with a deadline 4 s away moves 4 s, runs what is due, then has 6 s
            // left. An overdue deadline gives a stride of zero, not a negative one.
            stride = std::clamp(*deadline - platform::clock::now(), platform::Duration::zero(), step);
        }
        platform::clock::advance(stride);
        step -= stride;
        settle();
    }
}

bool advanceUntil(const std::function<bool()>& done, platform::Duration step, platform::Duration realTime,
                  platform::Duration timeout) {
    // Measured on the steady clock, since the platform clock is what advance() moves.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const platform::Duration left = end - std::chrono::steady_clock::now();
        if (left <= platform::Duration::zero()) {
            return false;
        }
        advance(step);
        std::ignore = waitUntil(done, std::min<platform::Duration>(realTime, left));
    }
    return true;
}

void setEventPump(std::function<void()> pump) {
    eventPump = std::move(pump);
}

}  // namespace test
