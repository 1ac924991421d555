// Logging in and out, the heartbeat, and the loss of the network or the push channel.
#include "framework/room/KeluRoomShow.h"

#include <utility>

namespace KELU::ROOM {
namespace {

constexpr std::uint32_t heartBeatTimer = 10001;
constexpr std::uint32_t maxHeartBeatFailures = 4;

}  // namespace

KeluRoomShow::KeluRoomShow(const RoomServices& services, IKeluRoomShowCallback& showCallback)
    : m_services(services),
      m_showCallback(showCallback),
      m_client(services, m_roomInfo, *this),
      m_timer([this](std::uint32_t) { m_client.HeartBeat(); }) {
    KELU_NOTICE(tag, "[KeluRoomShow::Init]");
}

KeluRoomShow::~KeluRoomShow() {
    KELU_NOTICE(tag, "[KeluRoomShow::Uninit]");
}

bool KeluRoomShow::Follows(std::uint32_t localSeq, std::size_t count, std::uint32_t serverSeq) {
    return static_cast<std::int32_t>(localSeq) + static_cast<std::int64_t>(count) ==
           static_cast<std::int32_t>(serverSeq);
}

bool KeluRoomShow::CheckLoggedIn(const char* operation) const {
    if (m_loginState != LoginState::loggedIn) {
        KELU_ERROR(tag, "[%s] is not login", operation);
        return false;
    }
    return true;
}

bool KeluRoomShow::CheckSafeCallback(const std::string& roomId) const {
    if (m_loginState == LoginState::loggingIn || m_loginState == LoginState::loggedOut) {
        KELU_ERROR(tag, "[CheckSafeCallback] current is not login");
        return false;
    }
    if (!roomId.empty() && roomId != m_roomInfo.roomId) {
        KELU_ERROR(tag, "[CheckSafeCallback] roomId is not equal");
        return false;
    }
    return true;
}

void KeluRoomShow::SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate) {
    m_roomInfo.audienceCreateRoom = audienceCreateRoom;
    m_roomInfo.userStateUpdate = userStateUpdate;
}

void KeluRoomShow::LoginRoom(KeluRoomRole role, const std::string& roomId, const std::string& roomName) {
    KELU_NOTICE(tag, "[KeluRoomShow::LoginRoom] roomId:%s, userId:%s, current state %d", roomId,
                m_services.setting.GetUserID(), m_loginState);
    const bool isSameRoom = roomId == m_roomInfo.roomId;
    if (m_loginState == LoginState::loggedIn && isSameRoom) {
        KELU_NOTICE(tag, "[KeluRoomShow::LoginRoom] current is login and roomId is same");
        m_callbackCenter.Call(&Receiver::OnLoginRoom, 0, roomId,
                              ConvertStreamInfoToArray(m_streamList.Streams()));
        return;
    }
    if (m_loginState == LoginState::loggingIn && isSameRoom) {
        // The running login now answers this caller, whatever started it.
        KELU_NOTICE(tag, "[KeluRoomShow::LoginRoom] have roomInfo, is Relogin");
        m_owesLoginAnswer = true;
        m_isRelogin = false;
        return;
    }
    if (m_loginState == LoginState::loggedIn) {
        LogoutRoom();
    } else {
        Reset();
    }
    m_loginState = LoginState::loggingIn;
    m_owesLoginAnswer = true;
    m_roomInfo.role = role;
    m_roomInfo.roomId = roomId;
    m_roomInfo.roomName = roomName;
    m_loginTaskSeq = KeluGetNextSeq();
    m_services.collector.SetTaskStarted(m_loginTaskSeq, "LoginRoomTotal",
                                        {{"RoomId", roomId}, {"RoomName", roomName}});
    m_client.LoginRoom();
}

void KeluRoomShow::OnLoginRoomResult(Error error, const KeluLoginRoomResult& result) {
    const PushTicket& ticket = result.ticket;
    KELU_NOTICE(tag, "[OnLoginRoomResult] errorCode %d interval %d, roomID %s userID %llu", error,
                result.hbIntervalMs, result.roomId, ticket.userID);
    if (m_loginState == LoginState::loggedOut) {
        KELU_NOTICE(tag, "[OnLoginRoomResult] Already logout");
    } else if (!result.roomId.empty() && result.roomId != m_roomInfo.roomId) {
        KELU_ERROR(tag, "[HandleLoginRsp] error, roomID: %s, current RoomID: %s", result.roomId,
                   m_roomInfo.roomId);
    } else if (error != 0) {
        FailLogin(error, reloginErrorFlag | error);
    } else if (ticket.servers.empty() || ticket.tokenKey.empty()) {
        KELU_ERROR(tag, "[OnLoginRoomResult] push servers %d, key length %d", ticket.servers.size(),
                   ticket.tokenKey.size());
        FailLogin(noPushTicketError, reloginErrorFlag | noPushTicketError);
    } else {
        AcceptLogin(result);
    }
}

void KeluRoomShow::AcceptLogin(const KeluLoginRoomResult& result) {
    if (result.ticket.userID != 0) {
        m_services.setting.SetUserID64(result.ticket.userID);
    }
    m_hbInterval = result.hbIntervalMs;
    m_reloginStreamList = result.streamList.streams;
    m_streamSeq = result.streamList.seq;
    if (!result.anchor.userId.empty()) {
        KELU_NOTICE(tag, "[OnLoginRoomResult] anchor userID %s", result.anchor.userId);
        m_roomInfo.anchor = result.anchor;
        m_roomInfo.anchorUserID64 = result.anchorUserID64;
    }
    KELU_NOTICE(tag, "[StartRoomHeartBeat]");
    if (m_hbInterval != 0) {
        m_timer.SetTimer(m_hbInterval, heartBeatTimer, false);
    }
    if (!m_showCallback.OnLoginRoomShowResult(result.ticket, m_roomInfo.roomId)) {
        FailLogin(pushNotStartedError, reloginErrorFlag);
    }
}

void KeluRoomShow::OnPushLogin(bool success) {
    FinishTask(m_loginTaskSeq, success ? 0 : 1);
    if (m_loginState != LoginState::loggingIn) {
        return;
    }
    KELU_NOTICE(tag, "[OnPushLogin] result %d", success);
    if (!success) {
        return FailLogin(pushChannelError, pushChannelError);
    }
    m_loginState = LoginState::loggedIn;
    m_owesLoginAnswer = false;
    if (std::exchange(m_isRelogin, false)) {
        CompleteRelogin();
    } else {
        CompleteLogin();
    }
}

void KeluRoomShow::CompleteLogin() {
    const std::string& roomId = m_roomInfo.roomId;
    auto streams = std::exchange(m_reloginStreamList, {});
    const auto ownStream = TakeOwnStream(streams);
    TakeOverStreams("OnPushLogin", std::move(streams));
    KELU_NOTICE(tag, "[OnPushLogin] roomId %s, streamList %d", roomId, m_streamList.Streams().size());
    m_callbackCenter.Call(&Receiver::OnLoginRoom, 0, roomId,
                          ConvertStreamInfoToArray(m_streamList.Streams()));
    if (ownStream) {
        m_callbackCenter.Call(&Receiver::OnGetPreviousPublishStream,
                              ConvertStreamInfoToArray({*ownStream}).front(), roomId);
    }
}

void KeluRoomShow::CompleteRelogin() {
    ReportConnectState(KeluConnectState::reconnected);
    StreamUpdateCallback(std::exchange(m_reloginStreamList, {}));
    KELU_NOTICE(tag, "[OnPushLogin] relogin roomId %s, streamList %d", m_roomInfo.roomId,
                m_streamList.Streams().size());
}

void KeluRoomShow::FailLogin(Error loginError, Error reloginError) {
    if (m_isRelogin) {
        ReportConnectState(KeluConnectState::disconnected, reloginError);
    } else {
        m_callbackCenter.Call(&Receiver::OnLoginRoom, loginError, m_roomInfo.roomId,
                              std::vector<KeluStreamInfo>());
    }
    Reset();
}

void KeluRoomShow::LogoutRoom() {
    KELU_NOTICE(tag, "[LogoutRoom] currentState: %d", m_loginState);
    if (m_loginState == LoginState::loggedOut) {
        KELU_ERROR(tag, "[LogoutRoom] already logout");
        return;
    }
    m_client.Logout();
    m_callbackCenter.Call(&Receiver::OnLogoutRoom, 0, m_roomInfo.roomId);
    Reset();
}

void KeluRoomShow::Reset() {
    StopRoomHeartBeat();
    m_loginState = LoginState::loggedOut;
    m_roomInfo.ClearRoomInfo();
    m_owesLoginAnswer = false;
    m_isRelogin = false;
    m_hbInterval = 0;
    m_hbFailCount = 0;
    m_streamList.Clear();
    m_isQueryingStreams = false;
    m_userSeq = 0;
    m_userPageList.clear();
    m_pendingUserUpdates.clear();
    m_isQueryingUsers = false;
    m_userListRequested = false;
    m_showCallback.OnLeaveRoomShow();
}

void KeluRoomShow::OnHeartBeat(Error error, const KeluHeartBeatResult& result, const std::string& roomId) {
    KELU_NOTICE(tag, "[OnHeartBeat] %d", error);
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    if (error != 0) {
        if (++m_hbFailCount >= maxHeartBeatFailures) {
            KELU_ERROR(tag, "[OnHeartBeat] try %d times, still failed", maxHeartBeatFailures);
            ReportConnectState(KeluConnectState::disconnected, error);
            Reset();
        }
        return;
    }
    m_hbFailCount = 0;
    KELU_NOTICE(tag, "[OnHeartBeat] streamSeq: %d, userSeq: %d", result.streamSeq, result.userSeq);
    if (result.streamSeq != m_streamSeq && !m_isQueryingStreams) {
        KELU_NOTICE(tag, "[OnHeartBeat] request seq %d, current seq %d", m_streamSeq, result.streamSeq);
        GetServerStreamList();
    }
    const bool followsUsers = m_userListRequested && m_roomInfo.userStateUpdate && m_userSeq != 0;
    if (followsUsers && result.userSeq != m_userSeq && !m_isQueryingUsers) {
        GetServerUserList();
    }
}

void KeluRoomShow::StopRoomHeartBeat() {
    KELU_NOTICE(tag, "[StopRoomHeartBeat]");
    m_timer.KillTimer(heartBeatTimer);
}

void KeluRoomShow::HandleNetTypeDidChange(KELUNetType type) {
    const bool isLost = type == KELUNetType::none;
    KELU_NOTICE(tag, "[HandleNetTypeDidChange] nt: %d", type);
    KELU_NOTICE(tag, "[HandleNetTypeDidChange] %s Room, state: %d", isLost ? "logout" : "relogin",
                m_loginState);
    if (m_loginState == LoginState::loggedOut) {
        return;
    }
    StopRoomHeartBeat();
    if (isLost) {
        m_loginState = LoginState::networkLost;
        return ReportConnectState(KeluConnectState::networkLost);
    }
    m_isRelogin = m_hbInterval != 0 && !m_owesLoginAnswer;
    m_loginState = LoginState::loggingIn;
    m_client.LoginRoom();
    if (m_isRelogin) {
        ReportConnectState(KeluConnectState::reconnecting);
    }
}

void KeluRoomShow::OnPushDisconnect() {
    KELU_ERROR(tag, "[OnPushDisconnect] TCP connect error");
    const auto taskSeq = KeluGetNextSeq();
    m_services.collector.SetTaskStarted(taskSeq, "PushDisconnect", {{"RoomId", m_roomInfo.roomId}});
    FinishTask(taskSeq, 0);
    m_client.Logout();
    m_isRelogin = !m_owesLoginAnswer;
    FailLogin(pushChannelError, pushChannelError);
}

void KeluRoomShow::OnRecvKickoutMsg(const std::string& userId) {
    if (!CheckSafeCallback() || userId.empty()) {
        return;
    }
    KELU_NOTICE(tag, "[OnRecvKickoutMsg] userId %s", userId);
    if (userId == m_services.setting.GetUserID()) {
        const auto roomId = m_roomInfo.roomId;
        Reset();
        m_callbackCenter.Call(&Receiver::OnKickOut, roomId);
    }
}

void KeluRoomShow::ReportConnectState(KeluConnectState state, Error error) {
    m_callbackCenter.Call(&Receiver::OnConnectState, state, error, m_roomInfo.roomId);
}

void KeluRoomShow::FinishTask(std::uint32_t seq, std::uint32_t error) {
    m_services.collector.SetTaskFinished(seq, error);
    m_services.collector.Upload(m_services.setting.GetUserID());
}

}  // namespace KELU::ROOM
