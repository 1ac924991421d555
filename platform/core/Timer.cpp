/*
 * A timer is the id of one job on the queue's list, with 0 for none, and starting it cancels the
 * earlier id first. It shares ownership of the list, so it may outlive the queue.
 */
#include "platform/core/Timer.h"

#include <algorithm>

#include "platform/core/JobList.h"

namespace platform {
namespace {

constexpr std::chrono::milliseconds shortestInterval{1};

}  // namespace

Timer::Timer(Queue& queue) : jobs_(queue.jobs_) {}

Timer::~Timer() {
    cancel();
}

void Timer::start(Duration delay, Job job) {
    cancel();
    id_ = jobs_->schedule(delay, std::nullopt, std::move(job));
}

void Timer::startRepeating(Duration interval, Job job) {
    cancel();
    // A zero or negative interval becomes 1 ms.
    interval = std::max<Duration>(interval, shortestInterval);
    id_ = jobs_->schedule(interval, interval, std::move(job));
}

void Timer::cancel() {
    if (id_ != 0) {
        // The id is cleared before the list is called, so a second cancel() does nothing.
        jobs_->cancel(std::exchange(id_, 0));
    }
}

bool Timer::isActive() const {
    return jobs_->isScheduled(id_);
}

}  // namespace platform
