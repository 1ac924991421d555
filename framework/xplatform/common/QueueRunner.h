// Posts functions to tasks; what is still waiting when the runner dies is skipped. Any thread.
//
// As the last member of an object it binds that object's jobs to its life.
#pragma once

#include <cstdint>

#include "framework/xplatform/common/Task.h"

namespace kelu {

class CKeluQueueRunner {
public:
    /// Both return 0, and never run the function, when there is no task or it refuses the call.
    TaskId AsyncRun(CScopeCall function, CKELUTaskBase* task) const;
    TaskId DelayRun(CScopeCall function, CKELUTaskBase* task, std::uint32_t delayMs) const;

    /// Waits until the function has run, which on the task's own thread is at once. False if it was
    /// skipped: there is no task, the task does not run, or the runner died.
    bool SyncRun(const CScopeCall& function, CKELUTaskBase* task) const;

private:
    CScopeSource scope_;
};

}  // namespace kelu
