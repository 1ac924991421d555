// The bridge from the framework's receivers to the app's delegates and blocks. It is registered for as long
// as it lives.
//
// Reports are converted on the thread that raises them and delivered on the main queue; only auxiliary sound
// and external rendering call the app on the engine's thread. Everything public is for the main thread.
#pragma once

#include <KeluLiveRoom/KeluDelegates.h>

#include "framework/liveroom/api/ParkedBlocks.h"
#include "framework/liveroom/api/WeakDelegate.h"
#include "framework/liveroom/core/Callbacks.h"

namespace KELU::LIVEROOM {

class CBB final : private IRoomCallback,
                  private ILivePlayerCallback,
                  private ILivePublisherCallback,
                  private IIMCallback,
                  private IChatRoomCallback,
                  private IKeluVideoRenderCallback,
                  private AV::IKeluAudioRecordCallback,
                  private AV::IKeluLiveEventCallback,
                  private AV::IKeluDeviceStateCallback {
public:
    CBB() { Register(this); }
    ~CBB() { Register(nullptr); }

    /// Takes the place of the request that still waits.
    void SetJoinLiveBlock(int seq, KeluResponseBlock block);
    /// Keeps the blocks of custom commands.
    void RemoveAllCompletionBlock();
    void RemoveAllChatRoomBlock();

    WeakDelegate<KeluRoomDelegate> room;
    WeakDelegate<KeluLivePlayerDelegate> player;
    WeakDelegate<KeluLivePublisherDelegate> publisher;
    WeakDelegate<KeluIMDelegate> im;
    WeakDelegate<KeluChatRoomDelegate> chatRoom;
    WeakDelegate<KeluRenderDelegate> render;
    WeakDelegate<KeluAudioRecordDelegate> audioRecord;
    WeakDelegate<KeluLiveEventDelegate> liveEvent;
    WeakDelegate<KeluDeviceEventDelegate> deviceEvent;

    ParkedBlocks<std::string, KeluLoginBlock> logins{"SetLoginCompletionBlock, unfinished room login:"};
    /// The preview's is under the empty id.
    ParkedBlocks<std::string, KeluSnapshotBlock> snapshots{"SetSnapshotCB, unfinished snap shot:"};
    ParkedBlocks<int, KeluResponseBlock> invitations;
    ParkedBlocks<int, KeluCustomCommandBlock> customCommands;
    ParkedBlocks<int, KeluRoomMessageBlock> roomMessages;
    ParkedBlocks<int, KeluCreateConversationBlock> newConversations;
    ParkedBlocks<int, KeluConversationMessageBlock> conversationMessages;
    ParkedBlocks<std::string, KeluConversationInfoBlock> conversationInfos{
        "SetConversationInfoBlock, unfinished query conversation info"};

    ParkedBlocks<int, KeluResultBlock> chatRoomLogin{"unfinished room login"};
    ParkedBlocks<int, KeluBroadMessageBlock> broadMessages;
    ParkedBlocks<int, KeluCreateGroupBlock> newGroups;
    ParkedBlocks<int, KeluGroupMessageBlock> groupMessages;
    ParkedBlocks<std::string, KeluGroupInfoBlock> groupInfos{
        "SetGroupInfoCompletionBlock, unfinished query groud info"};
    ParkedBlocks<int, KeluResultBlock> videoTalkRequests;
    ParkedBlocks<int, KeluResultBlock> videoTalkCancels;
    ParkedBlocks<int, KeluResultBlock> videoTalkAnswers;

private:
    /// Null waits for the reports that are under way.
    static void Register(CBB* bridge);

    void OnLoginRoom(int error, Text roomID, Streams streams) override;
    void OnKickOut(int reason, Text roomID) override;
    void OnDisconnect(int error, Text roomID) override;
    void OnStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) override;
    void OnStreamExtraInfoUpdated(Streams streams, Text roomID) override;
    void OnCustomCommand(int error, int seq, Text roomID) override;
    void OnRecvCustomCommand(Text userID, Text userName, Text content, Text roomID) override;

    void OnPlayStateUpdate(int state, Text streamID) override;
    void OnPlayQualityUpdate(Text streamID, int quality, double fps, double kbps) override;
    void OnJoinLiveResponse(int result, Text userID, Text userName, int seq) override;
    void OnInviteJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) override;
    void OnVideoSizeChanged(Text streamID, int width, int height) override;
    void OnSnapshot(const platform::PixelBufferPtr& image, Text streamID) override;

    void OnPublishStateUpdate(int state, Text streamID, const KeluPublishingStreamInfo& info) override;
    void OnJoinLiveRequest(int seq, Text userID, Text userName, Text roomID) override;
    void OnInviteJoinLiveResponse(int result, Text userID, Text userName, int seq) override;
    void OnPublishQulityUpdate(Text streamID, int quality, double fps, double kbps) override;
    void OnCaptureVideoSizeChanged(int width, int height) override;
    void OnUpdateMixStreamConfig(unsigned error, Text mixStreamID, const KeluPublishingStreamInfo&) override;
    void OnPreviewSnapshot(const platform::PixelBufferPtr& image) override;
    void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels) override;

    void OnUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) override;
    void OnSendRoomMessage(int error, Text roomID, int seq, std::uint64_t messageID) override;
    void OnCreateConversation(int error, Text roomID, int seq, Text conversationID) override;
    void OnGetConversationInfo(int error, Text roomID, Text conversationID, const ROOM::KeluConverInfo& info,
                               Users members) override;
    void OnSendConversationMessage(int error, Text roomID, Text conversationID, int seq,
                                   std::uint64_t messageID) override;
    void OnRecvRoomMessage(Messages messages, Text roomID) override;
    void OnRecvConversationMessage(const ROOM::KeluConversationMessage& message, Text conversationID,
                                   Text roomID) override;

    void OnLoginChatRoom(int error) override;
    void OnKickOutChatRoom(int reason) override;
    void OnConnectState(ROOM::KeluConnectState state, int error) override;
    void OnBroadMessageResult(int error, int seq, std::uint64_t messageID) override;
    void OnRecvBroadMessage(Messages messages) override;
    void OnCreateGroupChat(int error, int seq, Text groupID) override;
    void OnGetGropuChatInfo(int error, Text groupID, const ROOM::KeluConverInfo& info,
                            Users members) override;
    void OnGroupMessageResult(int error, Text groupID, int seq, std::uint64_t messageID) override;
    void OnRecvGroupMessage(const ROOM::KeluConversationMessage& message, Text groupID) override;
    void OnRequestVideoTalkResult(int error, int seq) override;
    void OnRecvRequestVideoTalk(int seq, Text userID, Text userName, Text videoRoomID) override;
    void OnCancelVideoTalkResult(int error, int seq) override;
    void OnRecvCancelVideoTalk(int seq, Text userID, Text userName) override;
    void OnRespondVideoTalkResult(int error, int seq) override;
    void OnRecvRespondVideoTalk(int seq, Text userID, Text userName, bool agreed) override;
    void OnChatRoomUserUpdate(UserUpdates users, ROOM::KeluUserUpdateType type) override;

    void OnVideoDataCallback(std::span<const std::uint8_t> pixels, Text streamID, int width, int height,
                             const std::array<int, 4>& strides) override;
    void OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                               int bitsPerSample) override;
    void OnAVKitEvent(AV::LiveEvent event, const AV::EventInfo& info) override;
    void OnDeviceError(Text deviceName, int error) override;

    int joinLiveSeq_ = 0;  ///< 0 while no request waits.
    KeluResponseBlock joinLiveBlock_;
    platform::Lifetime lifetime_;
};

}  // namespace KELU::LIVEROOM
