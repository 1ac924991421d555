/*
 * Keeps posted jobs in a deque and delayed ones in a map sorted by deadline, with a second map
 * from id to deadline for cancelling. One counter numbers both kinds, so runPending() can note the
 * last id and leave newer jobs for the next call. Whatever may bring work nearer ends in wake(),
 * which rouses both a thread in waitForWork() and the subscribers of woken.
 */
#include "platform/core/JobList.h"

#include <algorithm>

namespace platform {

JobList::JobList()
    : clockJumps_(clock::onJump([this] {
          // Taking the lock orders the jump after a sleeper's last look at the clock.
          { const std::lock_guard lock(mutex_); }
          wake();
      })) {}

void JobList::add(Job job) {
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back({++lastId_, std::move(job)});
    }
    wake();
}

JobList::Id JobList::schedule(Duration delay, std::optional<Duration> interval, Job job) {
    const TimePoint deadline = clock::now() + std::max(delay, Duration::zero());
    Id id = 0;
    {
        const std::lock_guard lock(mutex_);
        id = ++lastId_;
        // The caller still gets an id, but isScheduled() is false for it and the job is dropped.
        if (closed_) {
            return id;
        }
        delayed_.emplace(std::pair(deadline, id), Delayed{std::make_shared<Job>(std::move(job)), interval});
        deadlines_.emplace(id, deadline);
    }
    wake();
    return id;
}

void JobList::cancel(Id id) {
    // Declared before the lock, so that the job is destroyed after the mutex is released.
    Schedule::node_type cancelled;
    const std::lock_guard lock(mutex_);
    if (const auto deadline = deadlines_.extract(id)) {
        cancelled = delayed_.extract({deadline.mapped(), id});
    }
}

bool JobList::isScheduled(Id id) const {
    const std::lock_guard lock(mutex_);
    return deadlines_.contains(id);
}

bool JobList::runPending() {
    const Id lastId = [this] {
        const std::lock_guard lock(mutex_);
        return lastId_;
    }();
    bool ran = false;
    while (const auto job = takePosted(lastId)) {
        (*job)();
        ran = true;
    }
    // Read once, after the posted jobs. A repeating job's next deadline lies past this time, so it
    // runs once per call at most.
    const TimePoint now = clock::now();
    while (const auto job = takeDue(lastId, now)) {
        (*job)();
        ran = true;
    }
    return ran;
}

std::optional<Job> JobList::takePosted(Id lastId) {
    const std::lock_guard lock(mutex_);
    if (posted_.empty() || posted_.front().id > lastId) {
        return std::nullopt;
    }
    Job job = std::move(posted_.front().job);
    posted_.pop_front();
    return job;
}

std::shared_ptr<Job> JobList::takeDue(Id lastId, TimePoint now) {
    const std::lock_guard lock(mutex_);
    if (delayed_.empty()) {
        return nullptr;
    }
    const auto [deadline, id] = delayed_.begin()->first;
    if (deadline > now || id > lastId) {
        return nullptr;
    }
    auto entry = delayed_.extract(delayed_.begin());
    auto job = entry.mapped().job;
    if (const auto interval = entry.mapped().interval) {
        // Missed beats are skipped and the rhythm is kept: with deadline 100, interval 30 and now
        // 170, the next is 100 + 30 * 3 = 190.
        const TimePoint next = deadline + *interval * ((now - deadline) / *interval + 1);
        // Both maps must hold the same deadline, or cancel() would not find the entry.
        entry.key().first = deadlines_[id] = next;
        delayed_.insert(std::move(entry));
    } else {
        deadlines_.erase(id);
    }
    return job;
}

std::optional<TimePoint> JobList::nextDeadline() const {
    const std::lock_guard lock(mutex_);
    if (!posted_.empty()) {
        return clock::now();
    }
    return delayed_.empty() ? std::nullopt : std::optional(delayed_.begin()->first.first);
}

bool JobList::waitForWork(Duration longest) {
    std::unique_lock lock(mutex_);
    if (!posted_.empty() || closed_) {
        return !posted_.empty();
    }
    if (!delayed_.empty()) {
        // This takes the clock's mutex inside this one. The reverse does not happen, since the
        // clock notifies after unlocking.
        longest = std::min(longest, delayed_.begin()->first.first - clock::now());
    }
    if (longest > Duration::zero()) {
        changed_.wait_for(lock, longest);
    }
    // True may come without any job being due, so callers look again.
    return true;
}

void JobList::close() {
    // Outlives the lock below, so that the dropped jobs are destroyed without it. Posted jobs stay
    // and can still run.
    Schedule dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(delayed_);
        deadlines_.clear();
    }
    wake();
}

void JobList::wake() {
    changed_.notify_all();
    woken.notify();
}

}  // namespace platform
