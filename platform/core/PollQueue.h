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

    void run();
    /// Until the earliest delayed job, and not beyond an hour.
    int timeoutMs() const;
    void handleReady(const std::vector<pollfd>& ready);

    FileDescriptor wakeFd_;
    std::map<int, Watch> watches_;
    Subscription woken_;
    std::thread thread_;
};

}  // namespace platform
