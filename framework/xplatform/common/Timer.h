// The numbered timers of one object. They fire on one task and may be set and killed from any thread.
//
// Hold it as a member, after everything that the handler uses: its end cancels every timer. The handler may
// set or kill timers and may destroy the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "framework/xplatform/common/Task.h"

namespace kelu {

class CKELUTimer {
public:
    using OnTimer = std::function<void(std::uint32_t id)>;

    static constexpr std::uint32_t allTimers = 0xFFFFFFFF;

    /// Without a task, the first SetTimer takes the calling one.
    explicit CKELUTimer(OnTimer onTimer, CKELUTaskBase* task = nullptr);
    ~CKELUTimer();

    /// Cancels the armed timers.
    void SetTimerTask(CKELUTaskBase* task);

    /// Replaces an armed timer of the same id. False when there is no task to run on.
    bool SetTimer(std::uint32_t intervalMs, std::uint32_t id, bool once);
    void KillTimer(std::uint32_t id = allTimers);

private:
    const OnTimer onTimer_;
    std::mutex mutex_;
    std::shared_ptr<EventLoop> loop_;
    std::map<std::uint32_t, TaskId> armed_;
    CScopeSource scope_;
};

}  // namespace kelu
