/*
 * Turns the platform's network state into a Status and brings each change to the main queue, where
 * it is stored first and announced second, so observers that ask for the status get the new one.
 */
#include "framework/liveroom/api/KeluReachability.h"

#include "platform/core/MainQueue.h"
#include "platform/core/NotificationCenter.h"

namespace {

KeluReachability::Status statusOf(platform::Reachability reachability) {
    using enum KeluReachability::Status;
    return reachability == platform::Reachability::none       ? notReachable
           : reachability == platform::Reachability::cellular ? viaWWAN
                                                              : viaWiFi;
}

}  // namespace

KeluReachability::KeluReachability() : status_(statusOf(platform::machine().reachability.get())) {}

void KeluReachability::startMonitor() {
    const auto announce = lifetime_.bind([this](Status status) {
        status_ = status;
        platform::notificationCenter().post(changedNotification, status);
    });
    const auto postStatus = [announce](platform::Reachability reachability) {
        platform::mainQueue().post(std::bind_front(announce, statusOf(reachability)));
    };
    // Watching begins before the present state is posted, so a change in between is not lost.
    changes_ = platform::machine().reachability.watch(postStatus);
    postStatus(platform::machine().reachability.get());
}
