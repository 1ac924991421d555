// What the live-room core reports. Everything comes on "lr" unless it says otherwise, and is only lent.
#pragma once

#include <KeluLiveRoom/KeluModels.h>

#include "framework/av/Callbacks.h"
#include "framework/room/RoomTypes.h"

namespace KELU::LIVEROOM {

using Text = const std::string&;
using Streams = const std::vector<ROOM::KeluStreamInfo>&;
using Users = const std::vector<ROOM::KeluUser>&;
using UserUpdates = const std::vector<ROOM::KeluUserInfo>&;
using Messages = const std::vector<ROOM::KeluRoomMessage>&;
using KeluPublishingStreamInfo = AV::KeluStreamInfo;

/// In place of the sequence number of a request that was refused.
constexpr int refusedSeq = -1;

class IRoomCallback {
public:
    virtual void OnLoginRoom(int error, Text roomID, Streams streams) = 0;
    // Has an empty body, unlike the rest of this interface, so a receiver with nothing to do on
    // logout need not override it.
    virtual void OnLogoutRoom(int /*error*/, Text /*roomID*/) {}
    virtual void OnKickOut(int reason, Text roomID) = 0;
    virtual void OnDisconnect(int error, Text roomID) = 0;
    virtual void OnStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) = 0;
    virtual void OnStreamExtraInfoUpdated(Streams streams, Text roomID) = 0;
    virtual void OnCustomCommand(int error, int seq, Text roomID) = 0;
    virtual void OnRecvCustomCommand(Text userID, Text userName, Text content, Text roomID) = 0;

protected:
    // Protected and not virtual: outside code cannot delete a receiver through this interface, so
    // its owner must destroy it by its own type. The other interfaces here keep the same rule.
    ~IRoomCallback() = default;
};

class ILivePlayerCallback {
public:
    virtual void OnPlayStateUpdate(int state, Text streamID) = 0;
    virtual void OnPlayQualityUpdate(Text streamID, int quality, double videoFPS, double videoKBPS) = 0;
    // The result comes first and the sequence number last, while the requests put the number
    // first. Both are ints, so a mix-up would compile.
    virtual void OnJoinLiveResponse(int result, Text userID, Text userName, int seq) = 0;
    virtual void OnInviteJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) = 0;
    virtual void OnVideoSizeChanged(Text streamID, int width, int height) = 0;
    /// On a thread of the engine.
    virtual void OnSnapshot(const platform::PixelBufferPtr& image, Text streamID) = 0;

protected:
    ~ILivePlayerCallback() = default;
};

class ILivePublisherCallback {
public:
    virtual void OnPublishStateUpdate(int state, Text streamID, const KeluPublishingStreamInfo& info) = 0;
    virtual void OnJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) = 0;
    virtual void OnInviteJoinLiveResponse(int result, Text userID, Text userName, int seq) = 0;
    virtual void OnPublishQulityUpdate(Text streamID, int quality, double videoFPS, double videoKBPS) = 0;
    virtual void OnCaptureVideoSizeChanged(int width, int height) = 0;
    // The error is unsigned here, unlike the others, so a test for a negative value would never
    // hold.
    virtual void OnUpdateMixStreamConfig(unsigned error, Text mixStreamID,
                                         const KeluPublishingStreamInfo& info) = 0;
    // On threads of the engine.
    virtual void OnPreviewSnapshot(const platform::PixelBufferPtr& image) = 0;
    // Length, sample rate and channels are non-const references, so a receiver can change them as
    // well as the buffer.
    virtual void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels) = 0;

protected:
    ~ILivePublisherCallback() = default;
};

class IIMCallback {
public:
    // `CallbackCenter` sends this through its `im` slot. An app that sets only a room receiver
    // hears nothing of users.
    virtual void OnUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) = 0;
    virtual void OnSendRoomMessage(int error, Text roomID, int seq, std::uint64_t messageID) = 0;
    virtual void OnCreateConversation(int error, Text roomID, int seq, Text conversationID) = 0;
    virtual void OnGetConversationInfo(int error, Text roomID, Text conversationID,
                                       const ROOM::KeluConverInfo& info, Users members) = 0;
    virtual void OnSendConversationMessage(int error, Text roomID, Text conversationID, int seq,
                                           std::uint64_t messageID) = 0;
    virtual void OnRecvRoomMessage(Messages messages, Text roomID) = 0;
    virtual void OnRecvConversationMessage(const ROOM::KeluConversationMessage& message, Text conversationID,
                                           Text roomID) = 0;

protected:
    ~IIMCallback() = default;
};

// `KeluChatRoom` reports through this under other names: a conversation of the room layer is a
// group chat here, with its conversation id as `groupID`, and a room message is a broadcast.
class IChatRoomCallback {
public:
    // Carries the room layer's own code, `kKeluRequestRefused` if the login was turned down at
    // once, or -1 if the room unexpectedly came with streams.
    virtual void OnLoginChatRoom(int error) = 0;
    virtual void OnLogoutChatRoom(int /*error*/) {}
    // `KeluChatRoom` passes `kKeluRoomLost` each time, as the room layer gives it no reason.
    virtual void OnKickOutChatRoom(int reason) = 0;
    // Passed on without a queued job, so it can arrive ahead of a login or logout report that is
    // still waiting.
    virtual void OnConnectState(ROOM::KeluConnectState state, int error) = 0;
    virtual void OnBroadMessageResult(int error, int seq, std::uint64_t messageID) = 0;
    virtual void OnRecvBroadMessage(Messages messages) = 0;
    virtual void OnCreateGroupChat(int error, int seq, Text groupID) = 0;
    virtual void OnGetGropuChatInfo(int error, Text groupID, const ROOM::KeluConverInfo& info,
                                    Users members) = 0;
    virtual void OnGroupMessageResult(int error, Text groupID, int seq, std::uint64_t messageID) = 0;
    virtual void OnRecvGroupMessage(const ROOM::KeluConversationMessage& message, Text groupID) = 0;
    // `kKeluSignalNotSent` means that the request never left; any other value is the room layer's
    // answer for a request that did.
    virtual void OnRequestVideoTalkResult(int error, int seq) = 0;
    // The number is drawn on this side and means nothing to the peer. It is the one to use when
    // answering.
    virtual void OnRecvRequestVideoTalk(int seq, Text userID, Text userName, Text videoRoomID) = 0;
    // After an error from the room layer the talk is still on record, so the same number can be
    // cancelled again.
    virtual void OnCancelVideoTalkResult(int error, int seq) = 0;
    // Repeats the number from `OnRecvRequestVideoTalk`, which is forgotten right after this call
    // and can no longer be answered.
    virtual void OnRecvCancelVideoTalk(int seq, Text userID, Text userName) = 0;
    virtual void OnRespondVideoTalkResult(int error, int seq) = 0;
    // The number is that of the user's own request and comes back once for each invitee who
    // answers: request 7 to two users can give two calls with 7.
    virtual void OnRecvRespondVideoTalk(int seq, Text userID, Text userName, bool agreed) = 0;
    virtual void OnChatRoomUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) = 0;

protected:
    ~IChatRoomCallback() = default;
};

// The pixels are a view of memory that the receiver does not own, so one that draws later must
// copy them during the call.
class IKeluVideoRenderCallback {
public:
    /// A BGRA picture, on a thread of the engine. The stream id of the local picture is empty.
    virtual void OnVideoDataCallback(std::span<const std::uint8_t> pixels, Text streamID, int width,
                                     int height, const std::array<int, 4>& strides) = 0;

protected:
    ~IKeluVideoRenderCallback() = default;
};

}  // namespace KELU::LIVEROOM
