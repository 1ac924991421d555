/*
 * Keeps one signal per name, made on first use by either an observer or a post.
 */
#include "platform/core/NotificationCenter.h"

namespace platform {

Subscription NotificationCenter::observe(std::string_view name, Observer observer) {
    return signalFor(name).connect(std::move(observer));
}

void NotificationCenter::post(std::string_view name, const std::any& payload) {
    signalFor(name).notify(payload);
}

Signal<const std::any&>& NotificationCenter::signalFor(std::string_view name) {
    const std::lock_guard lock(mutex_);
    // The reference outlives the lock because map entries do not move and none is erased.
    return signals_[std::string(name)];
}

NotificationCenter& notificationCenter() {
    static auto& instance = *new NotificationCenter;
    return instance;
}

}  // namespace platform
