// Jobs that run one at a time: posted jobs in the order of posting, delayed jobs by their deadline.
// Any thread may post. MainQueue and SerialQueue say which thread runs them.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Clock.h"

namespace platform {

using Job = std::function<void()>;

class JobList;

class Queue {
public:
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    /// Always asynchronous, also on the queue's own thread.
    void post(Job job);

    /// A delayed call that cannot be cancelled: bind it to its owner's Lifetime, or use a Timer.
    void postAfter(Duration delay, Job job);

    /// Whether the calling thread is the one that runs this queue.
    bool isCurrent() const;

protected:
    Queue();
    ~Queue();

    friend class Timer;
    const std::shared_ptr<JobList> jobs_;
};

}  // namespace platform
