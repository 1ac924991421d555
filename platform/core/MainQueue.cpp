/*
 * Drives the main thread's job list, either one round at a time for an event loop or in a loop
 * until a condition holds.
 */
#include "platform/core/MainQueue.h"

#include <algorithm>

#include <unistd.h>

#include "platform/core/JobList.h"

namespace platform {
namespace {

// Another thread may fulfil the condition of runUntil() without posting anything.
constexpr std::chrono::milliseconds conditionPollInterval{2};

}  // namespace

MainQueue::MainQueue() {
    // On Linux the main thread's id equals the process id, so this is right whichever thread makes
    // the queue.
    jobs_->runner = getpid();
}

bool MainQueue::runPending() {
    return jobs_->runPending();
}

bool MainQueue::runUntil(const std::function<bool()>& done, Duration timeout) {
    // Measured in real time, so the timeout still passes while the platform clock is frozen.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const Duration left = end - std::chrono::steady_clock::now();
        if (left <= Duration::zero()) {
            return false;
        }
        if (!runPending()) {
            jobs_->waitForWork(std::min<Duration>(left, conditionPollInterval));
        }
    }
    return true;
}

std::optional<TimePoint> MainQueue::nextDeadline() const {
    return jobs_->nextDeadline();
}

Subscription MainQueue::onWake(std::function<void()> wake) {
    return jobs_->woken.connect(std::move(wake));
}

MainQueue& mainQueue() {
    static auto& instance = *new MainQueue;
    return instance;
}

}  // namespace platform
