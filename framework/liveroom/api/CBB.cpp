#include "framework/liveroom/api/CBB.h"

#include <algorithm>

#include "framework/liveroom/core/LiveRoomApi.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace KELU::LIVEROOM {
namespace {

constexpr char tag[] = "LRCBB";
constexpr int bgraPixelBytes = 4;

KeluStream toModel(const ROOM::KeluStreamInfo& stream) {
    return {stream.userId, stream.userName, stream.streamId, stream.extraInfo};
}

KeluUser toModel(const ROOM::KeluUser& user) {
    return {user.userId, user.userName};
}

KeluUserState toModel(const ROOM::KeluUserInfo& user) {
    return {user.userId, user.userName, static_cast<int>(user.updateFlag), static_cast<int>(user.role)};
}

KeluRoomMessage toModel(const ROOM::KeluRoomMessage& message) {
    return {message.userId,
            message.userName,
            message.messageId,
            message.content,
            static_cast<int>(message.type),
            static_cast<int>(message.priority),
            static_cast<int>(message.category)};
}

KeluConversationMessage toModel(const ROOM::KeluConversationMessage& message) {
    return {
        message.userId,  message.userName, message.messageId, message.content, static_cast<int>(message.type),
        message.sendTime};
}

KeluStreamUrls toModel(const KeluPublishingStreamInfo& info) {
    return {{kKeluRtmpUrlListKey, info.rtmpURLs},
            {kKeluFlvUrlListKey, info.flvURLs},
            {kKeluHlsUrlListKey, info.hlsURLs}};
}

template <typename Record>
auto toModels(const std::vector<Record>& records) {
    std::vector<decltype(toModel(records.front()))> models;
    models.reserve(records.size());
    for (const Record& record : records) {
        models.push_back(toModel(record));
    }
    return models;
}

KeluConversationInfo toModel(const ROOM::KeluConverInfo& info, Users members) {
    return {info.name, info.creatorId, info.createTime, toModels(members)};
}

}  // namespace

void CBB::Register(CBB* bridge) {
    KeluLiveRoomImpl& core = GetImpl();
    core.SetCallbackInner<IKeluVideoRenderCallback>(&CallbackCenter::render, bridge);
    LIVEROOM::SetAudioRecordCallback(bridge);
    LIVEROOM::SetDeviceStateCallback(bridge);
    LIVEROOM::SetLiveEventCallback(bridge);
    core.SetCallbackInner<IRoomCallback>(&CallbackCenter::room, bridge);
    core.SetCallbackInner<ILivePlayerCallback>(&CallbackCenter::player, bridge);
    core.SetCallbackInner<ILivePublisherCallback>(&CallbackCenter::publisher, bridge);
    core.SetCallbackInner<IIMCallback>(&CallbackCenter::im, bridge);
    core.SetChatRoomCallback(bridge);
}

void CBB::SetJoinLiveBlock(int seq, KeluResponseBlock block) {
    platform::assertOn(platform::mainQueue());
    joinLiveSeq_ = seq;
    joinLiveBlock_ = std::move(block);
}

void CBB::RemoveAllCompletionBlock() {
    platform::assertOn(platform::mainQueue());
    KELU_NOTICE(tag, "[RemoveAllCompletionBlock] enter");
    logins.Clear();
    snapshots.Clear();
    invitations.Clear();
    roomMessages.Clear();
    newConversations.Clear();
    conversationMessages.Clear();
    conversationInfos.Clear();
    SetJoinLiveBlock(0, nullptr);
}

void CBB::RemoveAllChatRoomBlock() {
    platform::assertOn(platform::mainQueue());
    chatRoomLogin.Clear();
    broadMessages.Clear();
    newGroups.Clear();
    groupMessages.Clear();
    groupInfos.Clear();
    videoTalkRequests.Clear();
    videoTalkCancels.Clear();
    videoTalkAnswers.Clear();
}

void CBB::OnLoginRoom(int error, Text roomID, Streams streams) {
    logins.Deliver(roomID, error, toModels(streams));
}

void CBB::OnKickOut(int reason, Text roomID) {
    room.Deliver(&KeluRoomDelegate::onKickOut, reason, roomID);
}

void CBB::OnDisconnect(int error, Text roomID) {
    room.Deliver(&KeluRoomDelegate::onDisconnect, error, roomID);
}

void CBB::OnStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) {
    room.Deliver(&KeluRoomDelegate::onStreamUpdated, static_cast<int>(type), toModels(streams), roomID);
}

void CBB::OnStreamExtraInfoUpdated(Streams streams, Text roomID) {
    room.Deliver(&KeluRoomDelegate::onStreamExtraInfoUpdated, toModels(streams), roomID);
}

void CBB::OnCustomCommand(int error, int seq, Text roomID) {
    customCommands.Deliver(seq, error, roomID);
}

void CBB::OnRecvCustomCommand(Text userID, Text userName, Text content, Text roomID) {
    room.Deliver(&KeluRoomDelegate::onReceiveCustomCommand, userID, userName, content, roomID);
}

void CBB::OnPlayStateUpdate(int state, Text streamID) {
    player.Deliver(&KeluLivePlayerDelegate::onPlayStateUpdate, state, streamID);
}

void CBB::OnPlayQualityUpdate(Text streamID, int quality, double fps, double kbps) {
    player.Deliver(&KeluLivePlayerDelegate::onPlayQualityUpdate, quality, streamID, fps, kbps);
}

void CBB::OnJoinLiveResponse(int result, Text userID, Text userName, int seq) {
    platform::mainQueue().post(lifetime_.bind([=, this] {
        if (seq != joinLiveSeq_) {
            KELU_WARNING(tag, "[OnJoinLiveResponse], NOT INTERESTED, receive seq: %d, waiting: %d", seq,
                         joinLiveSeq_);
            return;
        }
        joinLiveSeq_ = 0;
        std::exchange(joinLiveBlock_, nullptr)(result, userID, userName);
    }));
}

void CBB::OnInviteJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) {
    player.Deliver(&KeluLivePlayerDelegate::onInviteJoinLiveRequest, seq, userID, userName, roomID);
}

void CBB::OnVideoSizeChanged(Text streamID, int width, int height) {
    player.Deliver(&KeluLivePlayerDelegate::onVideoSizeChangedTo, platform::Size{width, height}, streamID);
}

void CBB::OnSnapshot(const platform::PixelBufferPtr& image, Text streamID) {
    snapshots.Deliver(streamID, image);
}

void CBB::OnPublishStateUpdate(int state, Text streamID, const KeluPublishingStreamInfo& info) {
    publisher.Deliver(&KeluLivePublisherDelegate::onPublishStateUpdate, state, streamID, toModel(info));
}

void CBB::OnJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) {
    publisher.Deliver(&KeluLivePublisherDelegate::onJoinLiveRequest, seq, userID, userName, roomID);
}

void CBB::OnInviteJoinLiveResponse(int result, Text userID, Text userName, int seq) {
    invitations.Deliver(seq, result, userID, userName);
}

void CBB::OnPublishQulityUpdate(Text streamID, int quality, double fps, double kbps) {
    publisher.Deliver(&KeluLivePublisherDelegate::onPublishQualityUpdate, quality, streamID, fps, kbps);
}

void CBB::OnCaptureVideoSizeChanged(int width, int height) {
    publisher.Deliver(&KeluLivePublisherDelegate::onCaptureVideoSizeChangedTo, platform::Size{width, height});
}

void CBB::OnUpdateMixStreamConfig(unsigned error, Text mixStreamID, const KeluPublishingStreamInfo& info) {
    publisher.Deliver(&KeluLivePublisherDelegate::onMixStreamConfigUpdate, static_cast<int>(error),
                      mixStreamID, toModel(info));
}

void CBB::OnPreviewSnapshot(const platform::PixelBufferPtr& image) {
    snapshots.Deliver("", image);
}

void CBB::OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels) {
    if (const auto delegate = publisher.Get()) {
        delegate->onAuxCallback(buffer, length, sampleRate, channels);
    } else {
        length = 0;
    }
}

void CBB::OnUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) {
    im.Deliver(&KeluIMDelegate::onUserUpdate, toModels(users), static_cast<int>(type));
}

void CBB::OnSendRoomMessage(int error, Text roomID, int seq, std::uint64_t messageID) {
    roomMessages.Deliver(seq, error, roomID, messageID);
}

void CBB::OnCreateConversation(int error, Text roomID, int seq, Text conversationID) {
    newConversations.Deliver(seq, error, roomID, conversationID);
}

void CBB::OnGetConversationInfo(int error, Text roomID, Text conversationID, const ROOM::KeluConverInfo& info,
                                Users members) {
    conversationInfos.Deliver(conversationID, error, roomID, conversationID, toModel(info, members));
}

void CBB::OnSendConversationMessage(int error, Text roomID, Text conversationID, int seq,
                                    std::uint64_t messageID) {
    conversationMessages.Deliver(seq, error, roomID, conversationID, messageID);
}

void CBB::OnRecvRoomMessage(Messages messages, Text roomID) {
    im.Deliver(&KeluIMDelegate::onRecvRoomMessage, roomID, toModels(messages));
}

void CBB::OnRecvConversationMessage(const ROOM::KeluConversationMessage& message, Text conversationID,
                                    Text roomID) {
    im.Deliver(&KeluIMDelegate::onRecvConversationMessage, roomID, conversationID, toModel(message));
}

void CBB::OnLoginChatRoom(int error) {
    chatRoomLogin.Deliver(onlyRequest, error);
}

void CBB::OnKickOutChatRoom(int reason) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onKickOutChatRoom, reason);
}

void CBB::OnConnectState(ROOM::KeluConnectState state, int) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onConnectState, static_cast<int>(state));
}

void CBB::OnBroadMessageResult(int error, int seq, std::uint64_t messageID) {
    broadMessages.Deliver(seq, error, messageID);
}

void CBB::OnRecvBroadMessage(Messages messages) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onRecvBroadMessage, toModels(messages));
}

void CBB::OnCreateGroupChat(int error, int seq, Text groupID) {
    newGroups.Deliver(seq, error, groupID);
}

void CBB::OnGetGropuChatInfo(int error, Text groupID, const ROOM::KeluConverInfo& info, Users members) {
    groupInfos.Deliver(groupID, error, groupID, toModel(info, members));
}

void CBB::OnGroupMessageResult(int error, Text groupID, int seq, std::uint64_t messageID) {
    groupMessages.Deliver(seq, error, groupID, messageID);
}

void CBB::OnRecvGroupMessage(const ROOM::KeluConversationMessage& message, Text groupID) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onRecvGroupChatMessage, groupID, toModel(message));
}

void CBB::OnRequestVideoTalkResult(int error, int seq) {
    videoTalkRequests.Deliver(seq, error);
}

void CBB::OnRecvRequestVideoTalk(int seq, Text userID, Text userName, Text videoRoomID) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onRecvRequestVideoTalk, seq, userID, userName, videoRoomID);
}

void CBB::OnCancelVideoTalkResult(int error, int seq) {
    videoTalkCancels.Deliver(seq, error);
}

void CBB::OnRecvCancelVideoTalk(int seq, Text userID, Text userName) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onRecvCancelVideoTalk, seq, userID, userName);
}

void CBB::OnRespondVideoTalkResult(int error, int seq) {
    videoTalkAnswers.Deliver(seq, error);
}

void CBB::OnRecvRespondVideoTalk(int seq, Text userID, Text userName, bool agreed) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onRecvRespondVideoTalk, seq, userID, userName, agreed);
}

void CBB::OnChatRoomUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) {
    chatRoom.Deliver(&KeluChatRoomDelegate::onChatRoomUserUpdate, toModels(users), static_cast<int>(type));
}

void CBB::OnVideoDataCallback(std::span<const std::uint8_t> pixels, Text streamID, int width, int height,
                              const std::array<int, 4>& strides) {
    const auto delegate = render.Get();
    const int stride = strides[0];
    const auto buffer = delegate ? delegate->onCreateInputBufferWithWidth(width, height, stride) : nullptr;
    const int rowBytes = width * bgraPixelBytes;
    if (!buffer || buffer->rowCount() < height || buffer->rowBytes() < rowBytes) {
        return;
    }
    for (std::ptrdiff_t row = 0; row < height; ++row) {
        std::copy_n(pixels.data() + row * stride, rowBytes, buffer->data() + row * buffer->stride());
    }
    delegate->onPixelBufferCopyed(buffer, streamID);
}

void CBB::OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                                int bitsPerSample) {
    audioRecord.Deliver(&KeluAudioRecordDelegate::onAudioRecord, std::vector(data, data + length), sampleRate,
                        channels, bitsPerSample);
}

void CBB::OnAVKitEvent(AV::LiveEvent event, const AV::EventInfo& info) {
    // Backwards, so that the last of equal keys wins.
    liveEvent.Deliver(&KeluLiveEventDelegate::kelu_onLiveEvent, static_cast<unsigned>(event),
                      std::map<std::string, std::string>(info.rbegin(), info.rend()));
}

void CBB::OnDeviceError(Text deviceName, int error) {
    deviceEvent.Deliver(&KeluDeviceEventDelegate::kelu_onDevice, deviceName, error);
}

}  // namespace KELU::LIVEROOM
