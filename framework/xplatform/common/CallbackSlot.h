// One registered receiver of a callback centre. Any thread.
//
// A receiver runs under the slot's lock, so once it has been replaced it is neither running on another
// thread nor called again. It may replace itself from inside a call.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "framework/xplatform/common/Log.h"

namespace kelu {

template <typename Receiver>
class CallbackSlot {
public:
    explicit CallbackSlot(const char* logTag = "CallbackCenter") : logTag_(logTag) {}

    /// Registrations are queued while clearings act at once; `seq` keeps an overtaken one from winning.
    void Set(Receiver* receiver, std::uint32_t seq) {
        const std::lock_guard lock(mutex_);
        KELU_NOTICE(logTag_, "[CallbackCenter::SetCallbackInner], %p, seq: %u, old seq: %u", receiver, seq,
                    seq_);
        if (seq < seq_) {
            KELU_WARNING(logTag_, "[CallbackCenter::SetCallbackInner], old req, abandon!");
            return;
        }
        receiver_ = receiver;
        seq_ = seq;
    }

    /// Removes the receiver under the next number.
    void Clear() {
        const std::lock_guard lock(mutex_);
        Set(nullptr, seq_ + 1);
    }

    /// Calls a member function of the receiver, or a function that takes it first. False without one.
    template <typename Function, typename... Args>
    bool Call(Function&& function, Args&&... args) const {
        const std::lock_guard lock(mutex_);
        if (receiver_ == nullptr) {
            return false;
        }
        std::invoke(std::forward<Function>(function), *receiver_, std::forward<Args>(args)...);
        return true;
    }

private:
    const char* const logTag_;
    mutable std::recursive_mutex mutex_;
    Receiver* receiver_ = nullptr;
    std::uint32_t seq_ = 0;
};

}  // namespace kelu
