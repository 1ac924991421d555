// The process's one live room, which joins the AV layer and the room layer.
//
// Any thread may call it. A request is checked, copied into a job for the task "lr" and answered at once with
// whether it was accepted, or with its sequence number. Results from below become jobs on "lr" too, so the
// callback centre hears them in order; only pictures and sound pass through on the engine's threads.
#pragma once

#include <atomic>
#include <set>

#include "framework/av/KeluAVApi.h"
#include "framework/liveroom/core/KeluChatRoom.h"
#include "framework/liveroom/core/PlayChannels.h"

namespace KELU::LIVEROOM {

constexpr char versionText[] = "master-0-g0000000_000000_000000";
constexpr std::uint32_t versionNumber = 0x23000900;
constexpr int realTimeVideoBusiness = 2;

class KeluLiveRoomImpl final : private AV::IKeluLiveCallback,
                               private ROOM::IKeluRoomCallback,
                               private AV::IKeluVideoRenderCallback {
public:
    KeluLiveRoomImpl();

    void SetUser(Text userID, Text userName);
    bool SetLogDir(Text folder);
    void SetBusinessType(int type) { businessType_ = type; }
    void SetUseChatRoom(bool use) { useChatRoom_ = use; }
    void SetNetType(kelu::KELUNetType type);
    /// False without a sign. A later failure shows only in the log.
    bool InitSDKAsync(std::uint32_t appID, const kelu::stream& appSign);
    void UnInitSDK();
    /// Runs the job on "lr", once that has been started.
    void DoInMainThread(kelu::CScopeCall job) { runner_.AsyncRun(std::move(job), &task_); }
    int GetLiveRoomSeq() { return nextSeq_++; }

    /// Null takes effect at once, a receiver behind the jobs that are already queued.
    template <typename Receiver>
    void SetCallbackInner(kelu::CallbackSlot<Receiver> CallbackCenter::*slot, Receiver* receiver) {
        const int seq = GetLiveRoomSeq();
        KELU_NOTICE(runnerTag, "[KeluLiveRoomImpl::SetCallbackInner] %p, task seq: %u", receiver, seq);
        if (receiver == nullptr || !task_.IsStarted()) {
            (center_.*slot).Set(receiver, seq);
            return;
        }
        DoInMainThread([=, this] {
            KELU_NOTICE(runnerTag, "[KeluLiveRoomImpl::SetCallbackInner] %p", receiver);
            (center_.*slot).Set(receiver, seq);
        });
        KELU_NOTICE(runnerTag, "[KeluLiveRoomImpl::SetCallbackInner] %p, add task to mt", receiver);
    }
    /// Refuses a receiver, but never null, while the chat room is off.
    bool SetChatRoomCallback(IChatRoomCallback* receiver);

    void SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate);
    bool LoginRoom(Text roomID, ROOM::KeluRoomRole role, Text roomName);
    void LogoutRoom();

    void StartPublishing(Text title, Text streamID, int flag, Text params);
    void StopPublishing(int flag, Text message);
    void SetPublishStreamExtraInfo(Text extraInfo);
    bool SetMixStreamConfig(Text mixStreamID, int width, int height);

    bool StartPlayingStream(Text streamID, platform::ViewHandlePtr view, Text params);
    bool UpdatePlayView(Text streamID, platform::ViewHandlePtr view);
    bool StopPlayingStream(Text streamID);
    bool SetViewMode(AV::KeluVideoViewMode mode, Text streamID);
    bool SetViewRotation(int rotation, Text streamID);
    bool TakeSnapshot(Text streamID);
    float GetSoundLevel(Text streamID) const;

    int RequestJoinLive();
    int InviteJoinLive(Text userID);
    bool RespondJoinLiveReq(int seq, int result);
    bool RespondInviteJoinLiveReq(int seq, int result);
    int SendCustomCommand(Users members, Text content);

    int SendRoomMessage(const RoomMessage& message);
    int CreateConversation(Text name, Users members);
    void GetConversationInfo(Text conversationID);
    int SendConversationMessage(Text conversationID, ROOM::KeluMessageType type, Text content);

    bool LoginChatRoom();
    bool LogoutChatRoom();
    int SendBroadMessage(const RoomMessage& message);
    int CreateGroupChat(Text name, Users members);
    bool GetGroupChatInfo(Text groupID);
    int SendGroupChatMessage(Text groupID, ROOM::KeluMessageType type, Text content);
    int RequestVideoTalk(Users members, Text videoRoomID);
    bool CancelVideoTalk(int seq);
    bool RespondVideoTalk(int seq, bool agree);

private:
    using Text = LIVEROOM::Text;

    enum class LoginState { none = 0, loggingIn = 1, loggedIn = 2 };
    enum class PublishStep { idle = 0, requested = 1, registering = 2, published = 3 };

    struct PublishState {
        std::string streamID;
        std::string publishedName;  ///< As the AV layer knows it: with the parameters.
        std::string extraInfo;
        KeluPublishingStreamInfo urls;
        PublishStep step = PublishStep::idle;
        int registrationSeq = 0;

        void Reset();
    };

    struct MixOutput {
        std::string streamID;
        int width = 0;
        int height = 0;
    };

    struct OutgoingRequest {
        int seq = 0;
        std::optional<std::string> invitee;  ///< The only one who may answer an invitation.
    };

    static constexpr char tag[] = "LRImpl";
    static constexpr char runnerTag[] = "QueueRunner";

    static std::string WithParams(Text streamID, Text params);

    void Init(std::uint32_t appID, const kelu::stream& appSign);
    void Uninit();
    /// For a result from below; one that an uninitialisation overtakes is dropped.
    void Repost(kelu::CScopeCall job);
    /// The job is skipped when there is no room instance.
    void PostToRoom(std::function<void(ROOM::IKeluRoom&)> job);
    ROOM::KeluUser GetUser() const;

    void OnLoginRoom(int error, Text roomID, Streams streams) override;
    void OnLogoutRoom(int error, Text roomID) override;
    void OnKickOut(Text roomID) override;
    void OnConnectState(ROOM::KeluConnectState state, int error, Text roomID) override;
    void OnRecvStreamUpdated(ROOM::KeluStreamUpdateType type, Streams streams, Text roomID) override;
    void OnRecvStreamInfoUpdated(Streams streams, Text roomID) override;
    void LoseRoom(Text roomID, void (CallbackCenter::*report)(int, Text) const);
    void ResetAllStates();

    void OnPublishStateUpdate(Text userID, Text channelID, AV::KeluAVAPIState state, Text streamID,
                              const AV::KeluStreamInfo& info) override;
    void OnSendStreamUpdateInfo(int error, Text roomID, int seq) override;
    void OnSendStreamExtraInfo(int error, Text roomID, int seq) override;
    void OnUpdateMixStreamConfig(std::uint32_t error, Text mixStreamID, const AV::KeluStreamInfo&) override;
    void OnCaptureVideoSizeChanged(int width, int height) override;
    void OnPublishQulityUpdate(Text streamID, AV::LiveStreamQuality, double fps, double kbps) override;
    void OnPreviewSnapshot(const platform::PixelBufferPtr& image) override;
    void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels) override;
    bool IsAwaitedPublishResult(AV::KeluAVAPIState state, Text streamID);
    void RegisterStream(Text streamID, const AV::KeluStreamInfo& info);
    void UnregisterStream();
    void AbandonUnregisteredStream();
    void StopAVPublish(int flag = 0, Text message = {});
    void ReportPublish(int state, Text streamID) const;

    void OnPlayStateUpdate(Text userID, Text channelID, AV::KeluAVAPIState state, Text streamID) override;
    void OnPlayQualityUpdate(Text streamID, AV::LiveStreamQuality, double fps, double kbps) override;
    void OnVideoSizeChanged(Text streamID, int width, int height) override;
    void OnRenderSnapshot(const platform::PixelBufferPtr& image, int channel) override;
    void OnVideoDataCallback(std::span<const std::uint8_t> pixels, int channel, int width, int height,
                             const std::array<int, 4>& strides) override;
    bool DoJobsWithStreamInMT(Text streamID, std::function<void(int channel)> job);
    static void ResetPlayView(int channel);
    /// Acts at once, so that a play which the caller starts next is not swept away.
    void ReleasePlayChannels();

    void OnSendRequestJoinLive(int error, Text requestID, Text roomID) override;
    void OnSendInviteJoinLive(int error, Text requestID, Text roomID) override;
    void OnSendJoinLiveResult(int error, Text requestID, Text roomID) override;
    void OnSendEndJoinLive(int error, Text requestID, Text roomID) override;
    void OnSendCustomCommand(int error, Text requestID, Text roomID) override;
    void OnRecvRequestJoinLive(Text requestID, Text userID, Text userName, Text roomID) override;
    void OnRecvInviteJoinLive(Text requestID, Text userID, Text userName, Text roomID) override;
    void OnRecvJoinLiveResult(Text requestID, Text userID, Text userName, bool agreed, Text roomID) override;
    void OnRecvEndJoinLive(Text requestID, Text userID, Text userName, Text roomID) override;
    void OnRecvCustomCommand(Text requestID, Text userID, Text userName, Text roomID, Text content) override;
    /// Returns the request id, or nothing if the signal could not be sent.
    std::string SendSignal(const OutgoingRequest& request, const std::function<bool(std::span<char>)>& send);
    void FailUnsentJoinLive(int error, Text requestID);
    int NoteIncomingRequest(Text requestID, Text senderID);
    /// False for a number that awaits no answer.
    bool AnswerRequest(int seq, int result);

    void OnUserUpdate(UserUpdates users, Text roomID, ROOM::KeluUserUpdateType type) override;
    void OnSendRoomMessage(int error, Text roomID, int seq, std::uint64_t messageID) override;
    void OnCreateConversation(int error, Text roomID, int seq, Text conversationID) override;
    void OnGetConversationInfo(int error, Text roomID, Text conversationID, const ROOM::KeluConverInfo& info,
                               Users members) override;
    void OnSendConversationMessage(int error, Text roomID, Text conversationID, int seq,
                                   std::uint64_t messageID) override;
    void OnRecvRoomMessage(Messages messages, Text roomID) override;
    void OnRecvConversationMessage(const ROOM::KeluConversationMessage& message, Text conversationID,
                                   Text roomID) override;
    bool CheckChatRoomExist() const;
    void PostToChatRoom(std::function<void(KeluChatRoom&)> job);

    CallbackCenter center_;
    kelu::CKELUTaskIO task_{"lr"};
    kelu::CKeluQueueRunner runner_;
    PlayChannels playChannels_{AV::GetMaxPlayChannelCount()};
    std::atomic<int> nextSeq_ = 1;
    std::atomic<unsigned> uninitCount_ = 0;
    std::atomic<kelu::KELUNetType> netType_ = kelu::KELUNetType::none;
    std::atomic<int> businessType_ = 0;
    std::atomic<bool> useChatRoom_ = false;
    /// Whether a job that is posted now will find a chat room.
    std::atomic<bool> hasChatRoom_ = false;

    mutable std::mutex settingsMutex_;  // Guards the next three.
    ROOM::KeluUser user_;
    MixOutput mixOutput_;
    std::optional<std::uint64_t> lastRoomMessageMs_;

    // On "lr" only.
    RoomPtr room_;
    std::unique_ptr<KeluChatRoom> chatRoom_;
    std::string roomID_;
    LoginState loginState_ = LoginState::none;
    bool userStateUpdate_ = false;
    PublishState publish_;
    int unansweredPublishStops_ = 0;
    std::multiset<std::string> unansweredPlayStops_;
    std::map<std::string, OutgoingRequest> outgoingRequests_;  ///< By request id.
    std::map<int, std::string> incomingRequests_;              ///< Request ids by sequence number.
    std::map<std::string, std::string> requestSenders_;        ///< User ids by request id.
};

/// Made on first use, which is before the AV layer has an engine.
KeluLiveRoomImpl& GetImpl();

}  // namespace KELU::LIVEROOM
