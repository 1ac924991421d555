#include "framework/xplatform/common/Scope.h"

#include <algorithm>

namespace kelu {

bool CScopeHolder::Enter() {
    const std::lock_guard lock(mutex_);
    if (alive_) {
        inside_.push_back(std::this_thread::get_id());
    }
    return alive_;
}

void CScopeHolder::Leave() {
    const std::lock_guard lock(mutex_);
    inside_.erase(std::ranges::find(inside_, std::this_thread::get_id()));
    left_.notify_all();
}

void CScopeHolder::Clear() {
    std::unique_lock lock(mutex_);
    alive_ = false;
    left_.wait(lock, [this] {
        return std::ranges::count(inside_, std::this_thread::get_id()) == std::ssize(inside_);
    });
}

void CScopeSource::Revoke() {
    std::unique_lock lock(mutex_);
    const auto old = std::exchange(holder_, std::make_shared<CScopeHolder>());
    lock.unlock();
    old->Clear();
}

std::shared_ptr<CScopeHolder> CScopeSource::Holder() const {
    const std::lock_guard lock(mutex_);
    return holder_;
}

}  // namespace kelu
