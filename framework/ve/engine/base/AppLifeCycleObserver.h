// Tells a module when the app enters the background and when it returns from there.
// The callback runs on the main thread.
#pragma once

#include <functional>

#include "platform/core/Subscription.h"

namespace AVE {

class AppLifeCycleObserver {
public:
    explicit AppLifeCycleObserver(std::function<void(bool background)> callback);

    static bool isInBackground();

    /// Any thread; waits for a running callback.
    void removeCallback() { subscription_.reset(); }

private:
    platform::Subscription subscription_;
};

}  // namespace AVE
