/*
 * Runs a job on a timer tied to the life of a QObject. The target owns a release monitor whose
 * callback holds the timer; when the target is destroyed, that callback invalidates the timer and
 * is then dropped with its reference. A caller's own pointer stays usable but shows an invalid
 * timer.
 */
#include "app/Common/Timer/KXWeakTarget.h"

#include "app/Common/Timer/KXReleaseMonitor.h"

namespace kx {

std::shared_ptr<KXWeakTarget> KXWeakTarget::timerWithInterval(platform::Duration interval, QObject& target,
                                                              bool repeats, platform::Job block,
                                                              platform::Queue* queue) {
    // The timer's own address serves as the monitor's key, so several timers can share a target
    // without replacing one another.
    std::shared_ptr<KXWeakTarget> timer(new KXWeakTarget(interval, repeats, std::move(block), queue));
    // The monitor is what keeps the timer alive.
    KXReleaseMonitor::addMonitorToObj(target, timer.get(), [timer] { timer->invalidateTimer(); });
    return timer;
}

std::shared_ptr<KXWeakTarget> KXWeakTarget::scheduledTimerWithInterval(platform::Duration interval,
                                                                       QObject& target, bool repeats,
                                                                       platform::Job block,
                                                                       platform::Queue* queue) {
    auto timer = timerWithInterval(interval, target, repeats, std::move(block), queue);
    timer->schedule();
    return timer;
}

KXWeakTarget::KXWeakTarget(platform::Duration interval, bool repeats, platform::Job block,
                           platform::Queue* queue)
    : interval_(interval), repeats_(repeats), block_(std::move(block)), queue_(queue) {}

void KXWeakTarget::schedule() {
    if (isValid_) {
        timer_.startRepeating(interval_, [this] { timerBlockInvoker(); });
    }
}

void KXWeakTarget::invalidateTimer() {
    isValid_ = false;
    timer_.cancel();
}

void KXWeakTarget::timerBlockInvoker() {
    if (!repeats_) {
        // A one-shot timer also starts as a repeating one and is stopped at its first firing,
        // before the callback, which thus finds isValid() false.
        invalidateTimer();
    }
    // A copy, because the callback may destroy the target and this timer with it.
    const platform::Job block = block_;
    if (block && queue_) {
        // invalidateTimer() does not withdraw a callback that is already posted.
        queue_->post(block);
    } else if (block) {
        // No member may be touched after this call, since the timer may be gone.
        block();
    }
}

}  // namespace kx
