// How the framework reports to an app: delegates, which it holds weakly, and completion blocks, which it
// calls at most once. Everything arrives on the main queue unless it says otherwise; an error of 0 is
// success.
#pragma once

#include <functional>

#include <KeluLiveRoom/KeluModels.h>

#include "platform/media/PixelBuffer.h"

using KeluText = const std::string&;

using KeluResultBlock = std::function<void(int error)>;
using KeluLoginBlock = std::function<void(int error, const std::vector<KeluStream>& streams)>;
/// The picture is RGBA.
using KeluSnapshotBlock = std::function<void(const platform::PixelBufferPtr& image)>;
/// The result is 0 for yes, 1 for no, or kKeluSignalNotSent.
using KeluResponseBlock = std::function<void(int result, KeluText fromUserID, KeluText fromUserName)>;
using KeluCustomCommandBlock = std::function<void(int error, KeluText roomID)>;
using KeluRoomMessageBlock = std::function<void(int error, KeluText roomID, std::uint64_t messageId)>;
using KeluCreateConversationBlock = std::function<void(int error, KeluText roomID, KeluText conversationId)>;
using KeluConversationInfoBlock =
    std::function<void(int error, KeluText roomID, KeluText conversationId, const KeluConversationInfo&)>;
using KeluConversationMessageBlock =
    std::function<void(int error, KeluText roomID, KeluText conversationId, std::uint64_t messageId)>;
using KeluBroadMessageBlock = std::function<void(int error, std::uint64_t messageId)>;
using KeluCreateGroupBlock = std::function<void(int error, KeluText groupId)>;
using KeluGroupInfoBlock = std::function<void(int error, KeluText groupId, const KeluConversationInfo&)>;
using KeluGroupMessageBlock = std::function<void(int error, KeluText groupId, std::uint64_t messageId)>;

class KeluRoomDelegate {
public:
    virtual ~KeluRoomDelegate() = default;

    // Neither stops publishing or playing.
    virtual void onKickOut(int /*reason*/, KeluText /*roomID*/) {}
    virtual void onDisconnect(int /*error*/, KeluText /*roomID*/) {}

    /// The type is a KeluStreamUpdate.
    virtual void onStreamUpdated(int /*type*/, const std::vector<KeluStream>&, KeluText /*roomID*/) {}
    virtual void onStreamExtraInfoUpdated(const std::vector<KeluStream>&, KeluText /*roomID*/) {}
    virtual void onReceiveCustomCommand(KeluText /*fromUserID*/, KeluText /*userName*/, KeluText /*content*/,
                                        KeluText /*roomID*/) {}
};

class KeluLivePlayerDelegate {
public:
    virtual ~KeluLivePlayerDelegate() = default;

    /// 0 when the stream plays. Any other state ends the play and frees its channel.
    virtual void onPlayStateUpdate(int /*state*/, KeluText /*streamID*/) {}
    /// The quality runs from 0 (excellent) to 4 (dead); the bit rate is in kbit/s.
    virtual void onPlayQualityUpdate(int /*quality*/, KeluText /*streamID*/, double /*videoFPS*/,
                                     double /*videoBitrate*/) {}
    /// Answer with respondInviteJoinLiveReq.
    virtual void onInviteJoinLiveRequest(int /*seq*/, KeluText /*fromUserID*/, KeluText /*fromUserName*/,
                                         KeluText /*roomID*/) {}
    virtual void onVideoSizeChangedTo(platform::Size, KeluText /*streamID*/) {}
};

class KeluLivePublisherDelegate {
public:
    virtual ~KeluLivePublisherDelegate() = default;

    /// 0 once the stream flows and the room lists it. Any other state ends the publish.
    virtual void onPublishStateUpdate(int /*state*/, KeluText /*streamID*/, const KeluStreamUrls&) {}
    /// Answer with respondJoinLiveReq.
    virtual void onJoinLiveRequest(int /*seq*/, KeluText /*fromUserID*/, KeluText /*fromUserName*/,
                                   KeluText /*roomID*/) {}
    virtual void onPublishQualityUpdate(int /*quality*/, KeluText /*streamID*/, double /*videoFPS*/,
                                        double /*videoBitrate*/) {}
    virtual void onCaptureVideoSizeChangedTo(platform::Size) {}
    virtual void onMixStreamConfigUpdate(int /*error*/, KeluText /*mixStreamID*/, const KeluStreamUrls&) {}

    /// On a thread of the engine, which waits: return promptly and do not call the framework. `dataLen` comes
    /// as the bytes wanted and leaves as the bytes of 16-bit sound written.
    virtual void onAuxCallback(std::uint8_t* /*data*/, int& dataLen, int& /*sampleRate*/,
                               int& /*channelCount*/) {
        dataLen = 0;
    }
};

class KeluIMDelegate {
public:
    virtual ~KeluIMDelegate() = default;

    /// The type is 1 for the whole list and 2 for changes to it.
    virtual void onUserUpdate(const std::vector<KeluUserState>&, int /*updateType*/) {}
    virtual void onRecvRoomMessage(KeluText /*roomID*/, const std::vector<KeluRoomMessage>&) {}
    virtual void onRecvConversationMessage(KeluText /*roomID*/, KeluText /*conversationId*/,
                                           const KeluConversationMessage&) {}
};

class KeluChatRoomDelegate {
public:
    virtual ~KeluChatRoomDelegate() = default;

    virtual void onKickOutChatRoom(int /*reason*/) {}
    /// 1 lost for good, 2 without a network, 3 reconnecting, 4 reconnected.
    virtual void onConnectState(int /*state*/) {}
    virtual void onChatRoomUserUpdate(const std::vector<KeluUserState>&, int /*updateType*/) {}
    virtual void onRecvBroadMessage(const std::vector<KeluRoomMessage>&) {}
    virtual void onRecvGroupChatMessage(KeluText /*groupId*/, const KeluConversationMessage&) {}
    /// Answer with respondVideoTalk.
    virtual void onRecvRequestVideoTalk(int /*seq*/, KeluText /*fromUserId*/, KeluText /*fromUserName*/,
                                        KeluText /*videoRoomId*/) {}
    virtual void onRecvCancelVideoTalk(int /*seq*/, KeluText /*fromUserId*/, KeluText /*fromUserName*/) {}
    virtual void onRecvRespondVideoTalk(int /*seq*/, KeluText /*fromUserId*/, KeluText /*fromUserName*/,
                                        bool /*respondResult*/) {}
};

/// Called on a thread of the engine, which waits: return promptly and do not call the framework.
class KeluRenderDelegate {
public:
    virtual ~KeluRenderDelegate() = default;

    /// A BGRA buffer for the next picture. With null, or one that is too small, the picture is skipped.
    virtual platform::PixelBufferPtr onCreateInputBufferWithWidth(int width, int height, int stride) = 0;
    /// The stream id of the local picture is empty.
    virtual void onPixelBufferCopyed(const platform::PixelBufferPtr&, KeluText /*streamID*/) {}
};

class KeluAudioRecordDelegate {
public:
    virtual ~KeluAudioRecordDelegate() = default;

    virtual void onAudioRecord(const std::vector<std::uint8_t>& /*data*/, int /*sampleRate*/,
                               int /*numOfChannels*/, int /*bitDepth*/) {}
};

class KeluLiveEventDelegate {
public:
    virtual ~KeluLiveEventDelegate() = default;

    /// 1 a play is being retried, 2 it has resumed; 3 and 4 say the same of the publish.
    virtual void kelu_onLiveEvent(unsigned /*event*/, const std::map<std::string, std::string>& /*info*/) {}
};

class KeluDeviceEventDelegate {
public:
    virtual ~KeluDeviceEventDelegate() = default;

    virtual void kelu_onDevice(KeluText /*deviceName*/, int /*error*/) {}
};
