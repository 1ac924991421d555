// What callbacks on other threads have delivered, for the test's thread to wait for and look at.
#pragma once

#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "tests/support/Wait.h"

namespace test {

template <typename T>
class Collected {
public:
    void add(T item) {
        const std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    void addAll(std::span<const T> items) {
        const std::lock_guard lock(mutex_);
        items_.insert(items_.end(), items.begin(), items.end());
    }

    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return items_.size();
    }

    std::vector<T> all() const {
        const std::lock_guard lock(mutex_);
        return items_;
    }

    /// Gives them all, and starts again with none.
    std::vector<T> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(items_, {});
    }

    [[nodiscard]] bool waitFor(std::size_t count) const {
        return waitUntil([&] { return size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> items_;
};

}  // namespace test
