// A flag that one thread waits for and another raises.
#pragma once

#include <condition_variable>
#include <mutex>

namespace kelu {

class CKELUEvent {
public:
    /// Without `manualReset` each wait lowers the flag again.
    explicit CKELUEvent(bool manualReset = false, bool signalled = false)
        : manualReset_(manualReset), signalled_(signalled) {}

    void Signal() {
        const std::lock_guard lock(mutex_);
        signalled_ = true;
        changed_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return signalled_; });
        signalled_ = manualReset_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool signalled_;
};

}  // namespace kelu
