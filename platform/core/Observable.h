// A value that any thread may read, set and watch. Watchers run on the thread that changed it.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "platform/core/Signal.h"

namespace platform {

template <typename T>
class Observable {
public:
    explicit Observable(T initial = {}) : value_(std::move(initial)) {}

    T get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    /// Tells the watchers, unless the value is the same.
    void set(const T& value) {
        {
            const std::lock_guard lock(mutex_);
            if (value_ == value) {
                return;
            }
            value_ = value;
        }
        changed_.notify(value);
    }

    [[nodiscard]] Subscription watch(std::function<void(const T&)> watcher) {
        return changed_.connect(std::move(watcher));
    }

private:
    mutable std::mutex mutex_;
    T value_;
    Signal<const T&> changed_;
};

}  // namespace platform
