// A queue with a named thread of its own.
#pragma once

#include <string>
#include <thread>

#include "platform/core/Queue.h"

namespace platform {

class SerialQueue : public Queue {
public:
    explicit SerialQueue(std::string name);

    /// Jobs already posted still run; delayed ones are dropped. Waits for the thread, unless it is
    /// called from one of the queue's own jobs.
    ~SerialQueue();

    /// Runs `job` on the queue and waits for it; runs it at once on the queue's own thread.
    void sync(const Job& job);

private:
    std::thread thread_;
};

/// Runs `job`, which may block, on a thread of its own. Exit waits a few seconds for such jobs.
void runInBackground(Job job);

/// Names the calling thread for debuggers and logs; the kernel keeps the last 15 bytes.
void setThreadName(const std::string& name);

}  // namespace platform
