// The one way out of the AV layer: a receiver for each interface, each behind a lock of its own. Any thread.
//
// A report is made through its slot; those that leave a line in the log have a method here.
#pragma once

#include "framework/av/Callbacks.h"
#include "framework/xplatform/common/CallbackSlot.h"

namespace KELU::AV {

class CallbackCenter {
public:
    using Text = const std::string&;

    /// Clears every receiver.
    void Uninit();

    void OnLoginChannel(Text userID, Text channelID, std::uint32_t error) const;
    void OnLogoutChannel(Text userID, Text channelID, std::uint32_t error) const;
    void OnDisconnected(Text userID, Text channelID, std::uint32_t error) const;
    void OnPublishStateUpdate(Text userID, Text channelID, KeluAVAPIState state, Text streamID,
                              const KeluStreamInfo& info) const;
    void OnPublishQulityUpdate(Text streamID, LiveStreamQuality quality, double videoFPS,
                               double videoKBPS) const;
    void OnPlayStateUpdate(Text userID, Text channelID, KeluAVAPIState state, Text streamID) const;
    void OnPlayQualityUpdate(Text streamID, LiveStreamQuality quality, double videoFPS,
                             double videoKBPS) const;
    void OnAVKitEvent(LiveEvent event) const;
    void OnDeviceError(Text deviceName, int error) const;

    kelu::CallbackSlot<IKeluLiveCallback> live;
    kelu::CallbackSlot<IKeluAudioRecordCallback> audioRecord;
    kelu::CallbackSlot<IKeluVideoRenderCallback> videoRender;
    kelu::CallbackSlot<IKeluLiveEventCallback> liveEvent;
    kelu::CallbackSlot<IKeluDeviceStateCallback> deviceState;
};

}  // namespace KELU::AV
