// The outcome of a job that runs elsewhere: it is set once, and any number of threads wait for it, each until
// it is set, a stop is asked of it or a deadline of real time has passed. It stands in for std::promise and
// std::future, whose wait no stop can break off without waking up again and again to look.
//
// Any thread may set it and wait for it; share it with a std::shared_ptr.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

template <typename T = void>
class Outcome {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    /// The first call sets it; later ones change nothing.
    template <typename... Arguments>
    void set(Arguments&&... arguments) {
        {
            const std::lock_guard lock(mutex_);
            if (value_) {
                return;
            }
            value_.emplace(std::forward<Arguments>(arguments)...);
        }
        changed_.notify_all();
    }

    bool isSet() const {
        const std::lock_guard lock(mutex_);
        return value_.has_value();
    }

    /// Blocks until it is set, a stop is asked of `stop` or `deadline` has passed. Returns whether it is set.
    bool waitUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop = {}) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, stop, deadline, [this] { return value_.has_value(); });
    }

    /// What it was set to, once it has been: it never changes after that.
    const Value& value() const {
        const std::lock_guard lock(mutex_);
        return value_.value();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::optional<Value> value_;
};

}  // namespace platform
