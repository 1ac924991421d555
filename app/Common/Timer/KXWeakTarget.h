// A timer that nobody has to hold: it runs until it is invalidated or its target is destroyed, and
// does not keep the target alive. Main thread; the callback may be sent to another queue.
#pragma once

#include <memory>

#include "platform/core/Timer.h"

class QObject;

namespace kx {

class KXWeakTarget {
public:
    /// A timer that waits for schedule(). `queue`, if given, must outlive it.
    static std::shared_ptr<KXWeakTarget> timerWithInterval(platform::Duration interval, QObject& target,
                                                           bool repeats, platform::Job block,
                                                           platform::Queue* queue = nullptr);
    static std::shared_ptr<KXWeakTarget> scheduledTimerWithInterval(platform::Duration interval,
                                                                    QObject& target, bool repeats,
                                                                    platform::Job block,
                                                                    platform::Queue* queue = nullptr);

    /// Does nothing once the timer is invalid.
    void schedule();
    void invalidateTimer();
    bool isValid() const { return isValid_; }

private:
    KXWeakTarget(platform::Duration interval, bool repeats, platform::Job block, platform::Queue* queue);

    void timerBlockInvoker();

    const platform::Duration interval_;
    const bool repeats_;
    const platform::Job block_;
    platform::Queue* const queue_;
    bool isValid_ = true;
    platform::Timer timer_;
};

}  // namespace kx
