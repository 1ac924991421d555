// A cancellable delayed or repeating call on a queue. It stops when it is destroyed, so a timer that is
// a member never fires into a dead owner.
//
// One thread at a time may use a Timer. Its job may cancel, restart or destroy it. Cancelling from a
// thread other than the queue's does not wait for a job that is already running.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/MainQueue.h"

namespace platform {

class Timer {
public:
    explicit Timer(Queue& queue = mainQueue());
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    /// Both replace whatever the timer was waiting for.
    void start(Duration delay, Job job);
    /// First fires after one interval, and keeps that phase. Missed firings are not made up for.
    void startRepeating(Duration interval, Job job);

    void cancel();

    /// False again once a single call has begun to run.
    bool isActive() const;

private:
    std::shared_ptr<JobList> jobs_;
    std::uint64_t id_ = 0;
};

}  // namespace platform
