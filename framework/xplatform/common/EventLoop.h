// The inside of a task: its immediate calls, its delayed calls and the sockets that it waits on.
//
// Run belongs to the task's thread; everything else may be called from any thread. Timers and socket events
// share the loop with the task, so they may outlive it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/xplatform/common/Scope.h"
#include "platform/core/Clock.h"
#include "platform/core/UniqueHandle.h"

namespace kelu {

/// 0 is no call.
using TaskId = std::uint64_t;

class EventLoop {
public:
    /// Receives poll's "revents".
    using SocketHandler = std::function<void(short)>;

    EventLoop();

    TaskId Post(CScopeCall call);
    TaskId PostDelayed(CScopeCall call, platform::Duration delay, bool periodic);
    void Cancel(TaskId id);

    TaskId Watch(int descriptor, short events, SocketHandler handler);
    void Unwatch(TaskId id);

    /// Returns after Close, once the immediate calls have run; delayed calls are dropped.
    void Run();
    /// A closed loop refuses calls until it is opened again.
    void Close();
    void Open();

private:
    struct Delayed {
        std::shared_ptr<CScopeCall> call;
        std::optional<platform::Duration> period;
    };
    struct Watched {
        int descriptor;
        short events;
        std::shared_ptr<SocketHandler> handler;
    };

    TaskId Admit(const CScopeCall& call, const std::function<void(TaskId)>& store);
    bool RunImmediateCalls();
    void RunDueCalls();
    std::shared_ptr<CScopeCall> TakeDueCall(platform::TimePoint now, TaskId newest);
    void WaitAndServeSockets();
    int WaitTimeMs() const;
    void Wake() const;

    std::mutex mutex_;
    bool closed_ = false;
    TaskId lastId_ = 0;
    std::deque<CScopeCall> immediate_;
    std::map<std::pair<platform::TimePoint, TaskId>, Delayed> delayed_;
    std::map<TaskId, Watched> watched_;
    platform::FileDescriptor wake_;
};

}  // namespace kelu
