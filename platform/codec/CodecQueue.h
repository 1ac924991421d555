// A codec session's thread. It holds few pictures: a producer that runs ahead is made to wait.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/core/SerialQueue.h"

namespace platform {

class CodecQueue {
public:
    explicit CodecQueue(std::string name) : queue_(std::move(name)) {}

    void submit(Job job);

    /// Runs `job` after everything submitted so far, and waits for it.
    void sync(const Job& job) { queue_.sync(job); }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    int unfinished_ = 0;
    SerialQueue queue_;
};

}  // namespace platform
