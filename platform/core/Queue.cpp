#include "platform/core/Queue.h"

#include <unistd.h>

#include "platform/core/JobList.h"

namespace platform {

Queue::Queue() : jobs_(std::make_shared<JobList>()) {}

Queue::~Queue() = default;

// Both posts hold the list themselves: the job may destroy the queue before they return.
void Queue::post(Job job) {
    const auto jobs = jobs_;
    jobs->add(std::move(job));
}

void Queue::postAfter(Duration delay, Job job) {
    const auto jobs = jobs_;
    jobs->schedule(delay, std::nullopt, std::move(job));
}

bool Queue::isCurrent() const {
    return jobs_->runner == gettid();
}

}  // namespace platform
