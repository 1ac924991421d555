// A named worker thread whose short queue holds its producers back. Its methods may be called from any
// thread, but Close() only from its owner's.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/SerialQueue.h"

namespace AVE {

using CLock = std::mutex;
using CAutoLock = std::lock_guard<CLock>;

class CThread {
public:
    static constexpr int maxQueuedCalls = 16;

    explicit CThread(std::string name) : queue_(std::in_place, std::move(name)) {}
    ~CThread() { Close(); }

    /// Returns at once, unless the queue is full. False once the thread is closed.
    bool RunAsync(std::function<void()> call);

    /// Waits for the call's result; -1 once the thread is closed.
    int Run(const std::function<int()>& call);

    /// Runs the calls that are queued, and joins the thread.
    void Close();

private:
    CLock lock_;
    std::condition_variable roomMade_;
    int queuedCalls_ = 0;
    bool closed_ = false;
    std::optional<platform::SerialQueue> queue_;
};

}  // namespace AVE
