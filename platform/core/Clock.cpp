/*
 * Reads the system clocks, or a frozen reading of them, and adds an offset to each. Changes to the
 * offsets or the freeze go through jump(), which works under the mutex and notifies after
 * releasing it, so that a subscriber can read the clock.
 */
#include "platform/core/Clock.h"

#include <mutex>
#include <optional>

#include "platform/core/Signal.h"

namespace platform::clock {
namespace {

struct Reading {
    TimePoint steady;
    WallTime wall;
};

struct State {
    std::mutex mutex;
    // A raw reading, without the offsets, so advance() still works while frozen.
    std::optional<Reading> frozenAt;
    Duration steadyOffset{};
    Duration wallOffset{};
    Signal<> jumped;

    TimePoint steady() const { return frozenAt ? frozenAt->steady : std::chrono::steady_clock::now(); }
    WallTime wall() const { return frozenAt ? frozenAt->wall : std::chrono::system_clock::now(); }
};

State& state() {
    // Never destroyed, so threads that still run at process exit can read the clock.
    static auto& instance = *new State;
    return instance;
}

template <typename Change>
void jump(Change change) {
    {
        const std::lock_guard lock(state().mutex);
        change(state());
    }
    state().jumped.notify();
}

}  // namespace

TimePoint now() {
    const std::lock_guard lock(state().mutex);
    return state().steady() + state().steadyOffset;
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

WallTime wallNow() {
    const std::lock_guard lock(state().mutex);
    return state().wall() + state().wallOffset;
}

Subscription onJump(std::function<void()> wake) {
    return state().jumped.connect(std::move(wake));
}

void advance(Duration step) {
    jump([step](State& clock) {
        clock.steadyOffset += step;
        clock.wallOffset += step;
    });
}

void setWallTime(WallTime time) {
    jump([time](State& clock) { clock.wallOffset = time - clock.wall(); });
}

// The offsets absorb the time spent frozen. Frozen at 100 and released when the machine reads 160,
// the steady offset drops by 60 and now() goes on from 100.
void setFrozen(bool frozen) {
    jump([frozen](State& clock) {
        const Reading before{clock.steady(), clock.wall()};
        clock.frozenAt = frozen ? std::optional(before) : std::nullopt;
        clock.steadyOffset -= clock.steady() - before.steady;
        clock.wallOffset -= clock.wall() - before.wall;
    });
}

}  // namespace platform::clock
