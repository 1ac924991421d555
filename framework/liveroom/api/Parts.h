// What an instance of the exported class holds, out of sight of the public header. Main thread.
#pragma once

#include <KeluLiveRoom/KeluLiveRoomApi.h>

#include "framework/liveroom/api/CBB.h"
#include "framework/liveroom/api/KeluReachability.h"
#include "framework/liveroom/api/KeluSpeakerHelper.h"
#include "framework/liveroom/core/LiveRoomApi.h"

constexpr char apiTag[] = "LRios";

struct KeluLiveRoomApi::Parts {
    Parts();

    /// Turns the loudspeaker on exactly when there is no headset.
    void routeSound() const;
    void onReachabilityChanged() const;
    /// On the thread that changed the route.
    static void handleHeadSetStateChanged(bool hasHeadSet);

    KELU::LIVEROOM::CBB bridge;
    KeluSpeakerHelper speakerHelper;
    KeluReachability reachability;
    platform::Subscription reachabilityChanges;
    platform::Subscription headSetChanges;
};
