// A named thread that runs its immediate calls in order, then its due delayed calls, and otherwise sleeps
// on its sockets. Delays follow platform::clock. Any thread may push.
//
// Tasks that still run when the process exits are stopped and waited for before the libraries shut down.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/xplatform/common/EventLoop.h"

namespace kelu {

/// The kernel's id of the calling thread.
std::uint32_t keluthread_selfid();

class CKELUTaskBase {
public:
    enum class Mode { once = 0, periodic = 1 };

    /// Made stopped; calls pushed before Start wait for it.
    explicit CKELUTaskBase(std::string name);
    CKELUTaskBase(const CKELUTaskBase&) = delete;
    CKELUTaskBase& operator=(const CKELUTaskBase&) = delete;
    ~CKELUTaskBase();

    /// Does nothing while the task is started.
    void Start();
    /// The queued immediate calls still run, delayed ones are dropped and new ones refused. Waits for the
    /// thread, unless that is the caller.
    void Stop();
    bool IsStarted() const { return started_; }

    /// Whether the caller runs on this task.
    bool IsCurrent() const { return GetCurrentTask() == this; }
    /// Null on a thread that is no task.
    static CKELUTaskBase* GetCurrentTask();

    /// Both return 0 when the call is empty, the queue is full or the task has been stopped.
    TaskId PushTask(CScopeCall call);
    TaskId PushDelayTask(CScopeCall call, std::uint32_t delayMs, Mode mode = Mode::once);

    const std::shared_ptr<EventLoop>& GetLoop() const { return loop_; }

private:
    friend class RunningTasks;

    void RequestStop();

    const std::string name_;
    const std::shared_ptr<EventLoop> loop_ = std::make_shared<EventLoop>();
    std::atomic<bool> started_ = false;
    std::mutex threadMutex_;
    std::thread thread_;
};

/// Every task serves sockets; this name marks those that are meant to.
using CKELUTaskIO = CKELUTaskBase;

}  // namespace kelu
