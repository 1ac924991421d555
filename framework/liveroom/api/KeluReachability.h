// Watches the network, and announces each change on the main queue. Main thread.
#pragma once

#include "platform/core/Lifetime.h"
#include "platform/device/Machine.h"

class KeluReachability {
public:
    enum class Status { notReachable = 0, viaWWAN = 1, viaWiFi = 2 };

    /// Its payload is the Status.
    static constexpr char changedNotification[] = "KeluReachabilityChangedNotification";

    KeluReachability();

    /// Is followed by one notification of the present status.
    void startMonitor();
    void stopMonitor() { changes_ = {}; }

    Status networkReachabilityStatus() const { return status_; }
    bool isReachableWiFi() const { return status_ == Status::viaWiFi; }
    bool isReachableWWAN() const { return status_ == Status::viaWWAN; }

private:
    Status status_;
    platform::Lifetime lifetime_;
    platform::Subscription changes_;
};
