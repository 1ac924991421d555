// One delegate of the app, held weakly. Any thread.
#pragma once

#include <memory>
#include <mutex>

#include "platform/core/MainQueue.h"

namespace KELU::LIVEROOM {

template <typename Delegate>
class WeakDelegate {
public:
    void Set(std::weak_ptr<Delegate> delegate) {
        const std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }

    std::shared_ptr<Delegate> Get() const {
        const std::lock_guard lock(mutex_);
        return delegate_.lock();
    }

    /// Calls the present delegate on the main queue, and keeps it alive until then.
    template <typename Method, typename... Args>
    void Deliver(Method method, Args... args) const {
        if (auto delegate = Get()) {
            platform::mainQueue().post([method, delegate = std::move(delegate), ... args = std::move(args)] {
                ((*delegate).*method)(args...);
            });
        }
    }

private:
    mutable std::mutex mutex_;
    std::weak_ptr<Delegate> delegate_;
};

}  // namespace KELU::LIVEROOM
