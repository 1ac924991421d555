// The jobs that wait on one queue; private to the queues and Timer. Any thread may add and cancel, and
// one thread runs. Jobs are run and destroyed outside the lock, so they may do anything.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <sys/types.h>

#include "platform/core/Queue.h"
#include "platform/core/Signal.h"

namespace platform {

class JobList {
public:
    using Id = std::uint64_t;

    JobList();

    void add(Job job);
    /// The id is never 0. With an interval the job repeats until it is cancelled.
    Id schedule(Duration delay, std::optional<Duration> interval, Job job);
    void cancel(Id id);
    bool isScheduled(Id id) const;

    /// Runs what was added and due before the call. Returns whether anything ran.
    bool runPending();
    std::optional<TimePoint> nextDeadline() const;

    /// Sleeps until a job may be due, for `longest` at most. False once closed with no posted job left.
    bool waitForWork(Duration longest);
    /// Drops the delayed jobs and takes no more of them.
    void close();

    /// The kernel's id of the thread that runs the jobs.
    std::atomic<pid_t> runner{0};
    Signal<> woken;

private:
    struct Posted {
        Id id;
        Job job;
    };
    struct Delayed {
        std::shared_ptr<Job> job;  // Shared with the runner, since a repeating job may cancel itself.
        std::optional<Duration> interval;
    };
    using Schedule = std::map<std::pair<TimePoint, Id>, Delayed>;

    std::optional<Job> takePosted(Id lastId);
    std::shared_ptr<Job> takeDue(Id lastId, TimePoint now);
    void wake();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Posted> posted_;
    Schedule delayed_;
    std::unordered_map<Id, TimePoint> deadlines_;
    Id lastId_ = 0;
    bool closed_ = false;
    Subscription clockJumps_;
};

}  // namespace platform
