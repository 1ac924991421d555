// The session of one room: it takes the user through the HTTP login and the push login, keeps the heartbeat
// and the stream list, logs in again when the network changes, and reports all that happens in the room.
// Lives on the main task; only its callback centre may be used from other threads.
#pragma once

#include "framework/room/IKeluRoomCallback.h"
#include "framework/room/KeluRoomClient.h"
#include "framework/room/PushMessages.h"
#include "framework/room/RoomStreamList.h"
#include "framework/xplatform/common/CallbackSlot.h"
#include "framework/xplatform/common/Timer.h"

namespace KELU::ROOM {

using CallbackCenter = kelu::CallbackSlot<IKeluRoomCallback>;

/// Takes a session onto the push channel, and off it.
class IKeluRoomShowCallback {
public:
    /// If true, OnPushLogin follows, perhaps before this returns.
    virtual bool OnLoginRoomShowResult(const PushTicket& ticket, const std::string& roomId) = 0;
    virtual void OnLeaveRoomShow() = 0;

protected:
    ~IKeluRoomShowCallback() = default;
};

class KeluRoomShow final : IKeluRoomClientCallback, public IKeluPushMessageCallback {
public:
    KeluRoomShow(const RoomServices& services, IKeluRoomShowCallback& showCallback);
    ~KeluRoomShow();

    CallbackCenter& GetCallbackCenter() { return m_callbackCenter; }

    void SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate);
    /// Answered with OnLoginRoom, unless a logout or another room's login overtakes it.
    void LoginRoom(KeluRoomRole role, const std::string& roomId, const std::string& roomName);
    void LogoutRoom();

    void OnPushLogin(bool success);
    void OnPushDisconnect();
    void HandleNetTypeDidChange(KELUNetType type);

    void GetCurrentStreamList();
    void UpdateStreamInfo(KeluStreamUpdateType type, const std::string& streamId,
                          const std::string& extraInfo, std::uint32_t sendSeq);
    void UpdateStreamExtraInfo(const std::string& streamId, const std::string& extraInfo,
                               std::uint32_t sendSeq);

    void GetServerUserList();
    void GetServerLatestUserList();

    void RequestJoinLive(const std::string& requestId);
    void InviteJoinLive(const std::string& toUserId, const std::string& requestId);
    void JoinLiveResult(const std::string& requestId, const std::string& toUserId, bool accepted);
    void EndJoinLive(const std::string& toUserId, const std::string& requestId);
    void SendCustomCommand(const std::vector<std::string>& userIds, const std::string& content,
                           const std::string& requestId);
    void RequestVideoTalk(const std::vector<std::string>& userIds, const std::string& content,
                          const std::string& requestId);
    void CancelVideoTalk(const std::vector<std::string>& userIds, const std::string& requestId);
    void RespondRequestVideoTalk(const std::string& requestId, const std::string& toUserId, bool accepted);

    void SendRoomMessage(KeluMessageType type, KeluMessageCategory category, KeluMessagePriority priority,
                         const std::string& content, std::uint32_t sendSeq);
    void SendCreateConversation(const std::string& name, const std::vector<KeluUser>& members,
                                std::uint32_t sendSeq);
    void GetConversationInfo(const std::string& conversationId);
    void SendConversationMessage(const std::string& conversationId, KeluMessageType type,
                                 const std::string& content, std::uint32_t sendSeq);

private:
    using Receiver = IKeluRoomCallback;

    enum class LoginState { loggingIn = 1, loggedIn = 2, loggedOut = 3, networkLost = 4 };

    static constexpr char tag[] = "DataCollector";

    /// Whether a push of `count` changes is the very next after `localSeq`.
    static bool Follows(std::uint32_t localSeq, std::size_t count, std::uint32_t serverSeq);

    /// Both guards log why they say no. This one is for requests.
    bool CheckLoggedIn(const char* operation) const;
    /// For outcomes and pushes; an empty room id passes.
    bool CheckSafeCallback(const std::string& roomId = {}) const;

    // The login and the heartbeat.
    void OnLoginRoomResult(Error error, const KeluLoginRoomResult& result) override;
    void OnHeartBeat(Error error, const KeluHeartBeatResult& result, const std::string& roomId) override;
    void OnRecvKickoutMsg(const std::string& userId) override;
    void AcceptLogin(const KeluLoginRoomResult& result);
    void CompleteLogin();
    void CompleteRelogin();
    void FailLogin(Error loginError, Error reloginError);
    void ReportConnectState(KeluConnectState state, Error error = 0);
    void FinishTask(std::uint32_t seq, std::uint32_t error);
    void StopRoomHeartBeat();
    void Reset();

    // Streams.
    void OnGetCurrentStreamList(Error error, const StreamList& list, const std::string& roomId) override;
    void OnSendStreamUpdateInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) override;
    void OnSendStreamExtraInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) override;
    void OnRecvStreamAddedMsg(const StreamList& change, const std::string& roomId) override;
    void OnRecvStreamDeletedMsg(const StreamList& change, const std::string& roomId) override;
    void OnRecvStreamUpdateMsg(const StreamList& change, const std::string& roomId) override;
    void GetServerStreamList();
    void CountAnnouncement(const char* operation, Error error);
    bool AdmitStreamChange(const char* operation, const StreamList& change, const std::string& roomId);
    std::optional<StreamInfo> TakeOwnStream(std::vector<StreamInfo>& streams) const;
    void StreamUpdateCallback(std::vector<StreamInfo> streams);
    /// Makes `streams` the list, without reports.
    void TakeOverStreams(const char* operation, std::vector<StreamInfo> streams);
    void ReportDropped(const char* operation, std::size_t dropped) const;
    void ReportStreams(KeluStreamUpdateType type, const std::vector<StreamInfo>& streams);

    // Users.
    void OnGetCurrentUserList(Error error, const UserPage& page, const std::string& roomId) override;
    void OnRecvUserInfoUpdateMsg(const std::vector<UserUpdateInfo>& users, const std::string& roomId,
                                 std::int32_t serverSeq) override;
    void GetServerUserListWithPage(std::uint32_t startIndex, bool timeAscend);
    void UpdateServerStreamList();
    void ReportUsers(const std::vector<UserUpdateInfo>& users, const std::string& roomId,
                     KeluUserUpdateType type);

    // Signals.
    void OnSendRequestJoinLive(Error error, const std::string& requestId, const std::string& roomId) override;
    void OnSendJoinLiveResult(Error error, const std::string& requestId, const std::string& roomId) override;
    void OnSendInviteJoinLive(Error error, const std::string& requestId, const std::string& roomId) override;
    void OnSendEndJoinLive(Error error, const std::string& requestId, const std::string& roomId) override;
    void OnSendCustomCommand(Error error, const std::string& requestId, const std::string& roomId,
                             const std::string& command) override;
    void OnRecvRequestJoinMsg(const SignalInfo& signal) override;
    void OnRecvJoinLiveResultMsg(const SignalInfo& signal, bool accepted) override;
    void OnRecvInviteJoinMsg(const SignalInfo& signal) override;
    void OnRecvEndJoinLiveMsg(const SignalInfo& signal) override;
    void OnRecvCustomCommandMsg(const SignalInfo& signal, const std::string& content) override;
    void SendVideoTalk(const char* operation, const char* command, const kelu::JsonObject& content,
                       const std::vector<std::string>& userIds, const std::string& requestId);

    // Messages and conversations.
    void OnGetRoomMessageContent(Error error, const MessagePage& page, std::int32_t fromMessageId,
                                 const std::string& roomId) override;
    void OnSendRoomMessage(Error error, const std::string& roomId, std::uint32_t sendSeq,
                           std::uint64_t messageId) override;
    void OnSendCreateConversation(Error error, const std::string& roomId, std::uint32_t sendSeq,
                                  const std::string& conversationId) override;
    void OnGetConversationInfo(Error error, const std::string& roomId, const std::string& conversationId,
                               const ConversationInfo& conversation) override;
    void OnSendConversationMessage(Error error, const std::string& roomId, const std::string& conversationId,
                                   std::uint32_t sendSeq, std::uint64_t messageId) override;
    void OnRecvRoomMsg(const MessagePage& page, const std::string& roomId) override;
    void OnRecvConversationMsg(const ConverMessageInfo& message, const std::string& roomId,
                               const std::string& conversationId) override;

    const RoomServices m_services;
    IKeluRoomShowCallback& m_showCallback;
    CallbackCenter m_callbackCenter;
    KeluRoomInfo m_roomInfo;

    LoginState m_loginState = LoginState::loggedOut;
    bool m_owesLoginAnswer = false;    ///< The caller waits for OnLoginRoom.
    bool m_isRelogin = false;          ///< The outcome of the login is a connection state.
    std::uint32_t m_loginTaskSeq = 0;  ///< Of the statistics task "LoginRoomTotal".
    std::uint32_t m_hbInterval = 0;    ///< Milliseconds; 0 before a login is accepted.
    std::uint32_t m_hbFailCount = 0;

    std::uint32_t m_streamSeq = 0;
    RoomStreamList m_streamList;                  ///< What the receiver has been told.
    std::vector<StreamInfo> m_reloginStreamList;  ///< Of any login, until its push login is answered.
    bool m_isQueryingStreams = false;

    std::uint32_t m_userSeq = 0;
    std::vector<UserUpdateInfo> m_userPageList;        ///< The pages of the running fetch.
    std::vector<UserUpdateInfo> m_pendingUserUpdates;  ///< What was pushed meanwhile.
    bool m_isQueryingUsers = false;
    bool m_userListRequested = false;

    KeluRoomClient m_client;
    kelu::CKELUTimer m_timer;
};

}  // namespace KELU::ROOM
