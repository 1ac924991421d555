// Knows whether sound goes to headphones or a Bluetooth device. Any thread.
#pragma once

#include <atomic>

#include "platform/capture/AudioSession.h"

class KeluSpeakerHelper {
public:
    /// Posted, on the thread that changed the route, whenever a device comes or goes. Its payload is
    /// hasHeadSet().
    static constexpr char changedNotification[] = "KeluHeadSetStateChangedNotification";

    KeluSpeakerHelper();

    bool hasHeadSet() const { return hasHeadSet_; }

private:
    void handleAudioRouteChanged(platform::AudioRouteChange reason);

    std::atomic<bool> hasHeadSet_;
    const platform::Subscription routeChanges_;
};
