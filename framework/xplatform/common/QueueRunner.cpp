#include "framework/xplatform/common/QueueRunner.h"

#include "framework/xplatform/common/Event.h"
#include "framework/xplatform/common/Log.h"

namespace kelu {

TaskId CKeluQueueRunner::AsyncRun(CScopeCall function, CKELUTaskBase* task) const {
    return task == nullptr ? 0 : task->PushTask(function ? scope_.Bind(std::move(function)) : CScopeCall());
}

TaskId CKeluQueueRunner::DelayRun(CScopeCall function, CKELUTaskBase* task, std::uint32_t delayMs) const {
    return task == nullptr || !function ? 0 : task->PushDelayTask(scope_.Bind(std::move(function)), delayMs);
}

bool CKeluQueueRunner::SyncRun(const CScopeCall& function, CKELUTaskBase* task) const {
    if (task == nullptr) {
        KELU_ERROR("QueueRunner", "%s, no task", "SyncRun");
        return false;
    }
    if (task->IsCurrent()) {
        function();
        return true;
    }
    if (!task->IsStarted()) {
        return false;
    }
    CKELUEvent released;
    bool hasRun = false;
    // The waiter is released when the call is destroyed, whether it ran, was skipped or was refused.
    std::shared_ptr<CKELUEvent> release(&released, [](CKELUEvent* event) { event->Signal(); });
    AsyncRun(
        [&, release = std::move(release)] {
            function();
            hasRun = true;
        },
        task);
    released.Wait();
    return hasRun;
}

}  // namespace kelu
