#include "framework/xplatform/common/Timer.h"

#include "framework/xplatform/common/Log.h"

namespace kelu {

CKELUTimer::CKELUTimer(OnTimer onTimer, CKELUTaskBase* task) : onTimer_(std::move(onTimer)) {
    SetTimerTask(task);
}

CKELUTimer::~CKELUTimer() {
    scope_.Revoke();
    KillTimer();
}

void CKELUTimer::SetTimerTask(CKELUTaskBase* task) {
    KillTimer();
    const std::lock_guard lock(mutex_);
    loop_ = task != nullptr ? task->GetLoop() : nullptr;
}

bool CKELUTimer::SetTimer(std::uint32_t intervalMs, std::uint32_t id, bool once) {
    const std::lock_guard lock(mutex_);
    if (const auto* current = CKELUTaskBase::GetCurrentTask(); !loop_ && current != nullptr) {
        loop_ = current->GetLoop();
    }
    if (!loop_) {
        KELU_ERROR("Timer", "SetTimer Fail, Task = NULL");
        return false;
    }
    TaskId& call = armed_[id];
    loop_->Cancel(call);
    call = loop_->PostDelayed(scope_.Bind([onTimer = onTimer_, id] { onTimer(id); }),
                              std::chrono::milliseconds{intervalMs}, !once);
    return call != 0;
}

void CKELUTimer::KillTimer(std::uint32_t id) {
    const std::lock_guard lock(mutex_);
    std::erase_if(armed_, [&](const auto& timer) {
        const bool isMeant = id == allTimers || id == timer.first;
        if (isMeant) {
            loop_->Cancel(timer.second);
        }
        return isMeant;
    });
}

}  // namespace kelu
