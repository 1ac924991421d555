/*
 * Hands the AV layer's reports to the receivers in the slots, adding a line to the log. Reports to
 * the live receiver log inside the function given to the slot, so the line appears only when the
 * slot runs it. Engine events and device errors log first and then call their slot, so their line
 * does not depend on a receiver. The functions capture the arguments by reference and must
 * therefore run before the method returns.
 */
#include "framework/av/CallbackCenter.h"

namespace KELU::AV {
namespace {

constexpr char logTag[] = "CallbackCenter";

}  // namespace

// Clears one slot after another, each under its own lock, not all five at one stroke: a report
// from another thread can still find a later slot filled.
void CallbackCenter::Uninit() {
    live.Clear();
    audioRecord.Clear();
    videoRender.Clear();
    liveEvent.Clear();
    deviceState.Clear();
}

void CallbackCenter::OnLoginChannel(Text userID, Text channelID, std::uint32_t error) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        // Logs neither the ids nor the error, unlike the logout and disconnect reports; the
        // receiver gets all three.
        KELU_NOTICE(logTag, "[CallbackCenter::OnLoginChannel] enter");
        receiver.OnLoginChannel(userID, channelID, error);
    });
}

void CallbackCenter::OnLogoutChannel(Text userID, Text channelID, std::uint32_t error) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        KELU_NOTICE(logTag, "[CallbackCenter::OnLogoutChannel], pszUserID = %s, pszChannelID = %s, uiErr=%d",
                    userID, channelID, error);
        receiver.OnLogoutChannel(userID, channelID, error);
    });
}

void CallbackCenter::OnDisconnected(Text userID, Text channelID, std::uint32_t error) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        KELU_NOTICE(logTag, "[CallbackCenter::OnDisconnected], pszUserID = %s, pszChannelID=%s, uiErr=%d",
                    userID, channelID, error);
        receiver.OnDisconnected(userID, channelID, error);
    });
}

void CallbackCenter::OnPublishStateUpdate(Text userID, Text channelID, KeluAVAPIState state, Text streamID,
                                          const KeluStreamInfo& info) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        // `info` goes to the receiver but not into the log. The state is logged by its
        // description, not its number.
        KELU_NOTICE(logTag,
                    "[CallbackCenter::OnPublishStateUpdate], pszUserID = %s, pszChannelID = %s, eState = %s, "
                    "pszStreanID = %s",
                    userID, channelID, KeluDescription(state), streamID);
        receiver.OnPublishStateUpdate(userID, channelID, state, streamID, info);
    });
}

void CallbackCenter::OnPublishQulityUpdate(Text streamID, LiveStreamQuality quality, double videoFPS,
                                           double videoKBPS) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        // The quality is logged as its number, so 0 is excellent and 4 is die. Frame rate and bit
        // rate reach only the receiver.
        KELU_NOTICE(logTag, "[CallbackCenter::OnPublishQulityUpdate], stream: %s, quality: %d", streamID,
                    quality);
        receiver.OnPublishQulityUpdate(streamID, quality, videoFPS, videoKBPS);
    });
}

void CallbackCenter::OnPlayStateUpdate(Text userID, Text channelID, KeluAVAPIState state,
                                       Text streamID) const {
    // Unlike the publish report, this one carries no addresses.
    live.Call([&](IKeluLiveCallback& receiver) {
        KELU_NOTICE(logTag,
                    "[CallbackCenter::OnPlayStateUpdate], pszUserID = %s, pszChannelID = %s, eState = %s, "
                    "pszStreanID = %s",
                    userID, channelID, KeluDescription(state), streamID);
        receiver.OnPlayStateUpdate(userID, channelID, state, streamID);
    });
}

void CallbackCenter::OnPlayQualityUpdate(Text streamID, LiveStreamQuality quality, double videoFPS,
                                         double videoKBPS) const {
    live.Call([&](IKeluLiveCallback& receiver) {
        // Logged before the receiver is called, so the line is there even if the receiver blocks.
        KELU_NOTICE(logTag, "[CallbackCenter::OnPlayQualityUpdate], stream: %s, quality: %d", streamID,
                    quality);
        receiver.OnPlayQualityUpdate(streamID, quality, videoFPS, videoKBPS);
    });
}

void CallbackCenter::OnAVKitEvent(LiveEvent event) const {
    KELU_NOTICE(logTag, "[CallbackCenter::OnAVKitEvent] event: %d", event);
    // The event info is always empty here; a receiver has only the event itself to go by.
    liveEvent.Call(&IKeluLiveEventCallback::OnAVKitEvent, event, EventInfo());
}

void CallbackCenter::OnDeviceError(Text deviceName, int error) const {
    // Written whether or not anyone listens for device errors.
    KELU_NOTICE(logTag, "[CallbackCenter::OnDeviceError] name: %s, error: %d", deviceName, error);
    deviceState.Call(&IKeluDeviceStateCallback::OnDeviceError, deviceName, error);
}

}  // namespace KELU::AV
