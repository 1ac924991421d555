// A queue with a named thread of its own that also waits on file descriptors, so that a socket is read on
// the thread that works through what it reads, and a job posted meanwhile still runs at once.
//
// Any thread may post; watch(), setEvents() and unwatch() are for the queue's own jobs and handlers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "platform/core/Queue.h"
#include "platform/core/Subscription.h"
#include "platform/core/UniqueHandle.h"

namespace platform {

class PollQueue : public Queue {
public:
    /// Called on the queue with the events that came, as poll() reports them.
    using Handler = std::function<void(short events)>;

    explicit PollQueue(std::string name);
    /// Jobs already posted still run; delayed ones and the watches are dropped. Waits for the thread,
    /// unless it is called from one of the queue's own jobs.
    ~PollQueue();

    /// Waits for `events` of `descriptor` from now on, with `handler`; with no events it waits for none,
    /// but keeps the handler. A handler may watch and unwatch, also its own descriptor.
    void watch(int descriptor, short events, Handler handler);
    void setEvents(int descriptor, short events);
    void unwatch(int descriptor);

private:
    struct Watch {
        short events = 0;
        std::shared_ptr<Handler> handler;
    };
    /// The thread's own, shared with it, so that a queue that one of its jobs destroys leaves it whole.
    struct State {
        FileDescriptor wakeFd;
        std::map<int, Watch> watches;
    };

    static void run(const std::shared_ptr<JobList>& jobs, State& state);
    /// Until the earliest delayed job, and not beyond an hour.
    static int timeoutMs(const JobList& jobs);
    static void handleReady(State& state, const std::vector<pollfd>& ready);

    const std::shared_ptr<State> state_;
    Subscription woken_;
    std::thread thread_;
};

}  // namespace platform
