// Named notifications within the process, shared by the app and the framework.
// Any thread may post; observers run on the posting thread before post() returns.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"

namespace platform {

class NotificationCenter {
public:
    /// The payload's type is part of the notification's contract; state it beside the name.
    using Observer = std::function<void(const std::any& payload)>;

    [[nodiscard]] Subscription observe(std::string_view name, Observer observer);
    void post(std::string_view name, const std::any& payload = {});

private:
    Signal<const std::any&>& signalFor(std::string_view name);

    std::mutex mutex_;
    std::map<std::string, Signal<const std::any&>> signals_;
};

NotificationCenter& notificationCenter();

}  // namespace platform
