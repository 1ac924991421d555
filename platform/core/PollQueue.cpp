/*
 * A single thread alternates between running the job list and sleeping in poll() on the watched
 * descriptors and one event file. A post makes the job list notify `woken`, whose callback writes
 * to that file and so ends the sleep. Descriptors that became ready go to their handlers on the
 * same thread. The watches have no lock, so they may be touched on that thread only. The thread
 * holds the job list and the state by shared pointer rather than the queue, which lets a job
 * destroy the queue.
 */
#include "platform/core/PollQueue.h"

#include <algorithm>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/core/JobList.h"
#include "platform/core/SerialQueue.h"

namespace platform {
namespace {

// An hour is 3,600,000 ms, which fits the int that poll() takes.
constexpr std::chrono::milliseconds longestSleepMs = std::chrono::hours(1);

}  // namespace

PollQueue::PollQueue(std::string name)
    : state_(
          std::make_shared<State>(State{.wakeFd = FileDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))})) {
    // The event file stays readable until the thread reads it, so a post that comes between the last job
    // and the wait ends the wait at once.
    woken_ = jobs_->woken.connect([descriptor = state_->wakeFd.get()] {
        // An eventfd adds up what is written to it, so several posts before the thread wakes merge
        // into one readable count.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(descriptor, &one, sizeof one);
    });
    thread_ = std::thread([jobs = jobs_, state = state_, name = std::move(name)] {
        setThreadName(name);
        // Set before the first job runs, since isCurrent() compares the caller with it.
        jobs->runner = gettid();
        run(jobs, *state);
    });
}

PollQueue::~PollQueue() {
    jobs_->close();
    // A thread cannot join itself, so a queue destroyed by its own job lets the thread finish
    // alone.
    if (isCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void PollQueue::watch(int descriptor, short events, Handler handler) {
    // Replaces an earlier watch of the same descriptor; a handler that is running at that moment
    // is kept alive by handleReady().
    state_->watches[descriptor] = {events, std::make_shared<Handler>(std::move(handler))};
}

void PollQueue::setEvents(int descriptor, short events) {
    if (const auto found = state_->watches.find(descriptor); found != state_->watches.end()) {
        found->second.events = events;
    }
}

void PollQueue::unwatch(int descriptor) {
    state_->watches.erase(descriptor);
}

void PollQueue::run(const std::shared_ptr<JobList>& jobs, State& state) {
    std::vector<pollfd> descriptors;
    for (;;) {
        jobs->runPending();
        // False once closed with no posted job left; it does not wait here.
        if (!jobs->waitForWork(Duration::zero())) {
            // Destroys the handlers here, on the queue's thread, and not with whichever holder
            // lets go of the state last.
            state.watches.clear();
            return;
        }
        // Built anew each round, since jobs and handlers may have changed the watches. The event
        // file is always entry 0, which handleReady() skips.
        descriptors.assign(1, {state.wakeFd.get(), POLLIN, 0});
        for (const auto& [descriptor, watch] : state.watches) {
            // poll() reports errors and hang-ups even for an entry that asks for no events, so a
            // paused descriptor has to be left out or it could keep ending the wait.
            if (watch.events != 0) {
                descriptors.push_back({descriptor, watch.events, 0});
            }
        }
        // Zero is a timeout and a negative result an interruption or error; both go back to the
        // jobs, as a delayed one may be due.
        if (::poll(descriptors.data(), descriptors.size(), timeoutMs(*jobs)) <= 0) {
            continue;
        }
        if (descriptors.front().revents != 0) {
            // Reading sets the count back to zero; otherwise every later poll() would return at
            // once.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(state.wakeFd.get(), &count, sizeof count);
        }
        handleReady(state, descriptors);
    }
}

int PollQueue::timeoutMs(const JobList& jobs) {
    const auto next = jobs.nextDeadline();
    if (!next) {
        return static_cast<int>(longestSleepMs.count());
    }
    // Rounded up: a job due in 0.4 ms waits 1 ms, where rounding down would give 0 and spin until
    // it is due. An overdue job gives a negative wait, which is raised to 0 because poll() takes a
    // negative timeout as endless.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds>(wait, {}, longestSleepMs).count());
}

// A handler may drop another's watch, or its own: each is looked up again, and held while it runs.
void PollQueue::handleReady(State& state, const std::vector<pollfd>& ready) {
    for (auto entry = ready.begin() + 1; entry != ready.end(); ++entry) {
        if (entry->revents == 0) {
            continue;
        }
        const auto found = state.watches.find(entry->fd);
        if (found == state.watches.end() || found->second.events == 0) {
            continue;
        }
        // This copy of the pointer keeps the function alive if it unwatches its own descriptor.
        const auto handler = found->second.handler;
        (*handler)(entry->revents);
    }
}

}  // namespace platform
