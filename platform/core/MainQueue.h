// The queue of the process's main thread, on which every callback into the app arrives.
//
// Somebody must drive it: the app lets Qt's event loop do so, a test or a plain program calls runUntil().
#pragma once

#include <functional>
#include <optional>

#include "platform/core/Queue.h"

namespace platform {

class MainQueue : public Queue {
public:
    /// Runs the jobs that are due now; those that they post wait for the next call.
    /// Returns whether any ran.
    bool runPending();

    /// Runs jobs until `done` holds or `timeout` of real time has passed. Returns `done()`.
    bool runUntil(const std::function<bool()>& done, Duration timeout);

    /// When the earliest job is due, on the platform clock.
    std::optional<TimePoint> nextDeadline() const;

    /// For a foreign event loop: `wake` is called, on any thread, whenever nextDeadline() may have come
    /// nearer. It must only signal that loop.
    [[nodiscard]] Subscription onWake(std::function<void()> wake);

private:
    MainQueue();
    friend MainQueue& mainQueue();
};

MainQueue& mainQueue();

}  // namespace platform
