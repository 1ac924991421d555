// Join-live signals and custom commands, and the video talk that rides on custom commands. The session keeps
// no record of an exchange: its owner matches answers to requests by their id.
#include "framework/room/KeluRoomShow.h"

namespace KELU::ROOM {
namespace {

constexpr char kVideoTalkCommand[] = "command";
constexpr char kVideoTalkContent[] = "content";
constexpr char kRequestCommand[] = "RequestVideoTalk";
constexpr char kCancelCommand[] = "CancelVideoTalk";
constexpr char kRespondCommand[] = "RespondVideoTalk";

}  // namespace

void KeluRoomShow::RequestJoinLive(const std::string& requestId) {
    if (CheckLoggedIn("RequestJoinLive")) {
        KELU_NOTICE(tag, "[RequestJoinLive] toUserId %s, requestId %s", m_roomInfo.anchor.userId, requestId);
        m_client.SendRequestJoinLive(m_roomInfo.anchor.userId, requestId);
    }
}

void KeluRoomShow::InviteJoinLive(const std::string& toUserId, const std::string& requestId) {
    if (CheckLoggedIn("InviteJoinLive")) {
        KELU_NOTICE(tag, "[KeluRoomShow::InviteJoinLive] toUserId %s", toUserId);
        m_client.SendInviteJoinLive(toUserId, requestId);
    }
}

void KeluRoomShow::JoinLiveResult(const std::string& requestId, const std::string& toUserId, bool accepted) {
    if (!CheckLoggedIn("JoinLiveResult")) {
        return;
    }
    KELU_NOTICE(tag, "[KeluRoomShow::JoinLiveResult] toUserId %s, requestId %s", toUserId, requestId);
    if (!requestId.empty()) {
        m_client.SendJoinLiveResult(requestId, toUserId, accepted);
    }
}

void KeluRoomShow::EndJoinLive(const std::string& toUserId, const std::string& requestId) {
    if (CheckLoggedIn("EndJoinLive")) {
        KELU_NOTICE(tag, "[KeluRoomShow::EndJoinLive] toUserId %s", toUserId);
        m_client.SendEndJoinLive(toUserId, requestId);
    }
}

void KeluRoomShow::SendCustomCommand(const std::vector<std::string>& userIds, const std::string& content,
                                     const std::string& requestId) {
    if (CheckLoggedIn("SendCustomCommand")) {
        KELU_NOTICE(tag, "[KeluRoomShow::SendCustomCommand] requestId %s", requestId);
        m_client.SendCumstomCommand(userIds, content, requestId, {});
    }
}

void KeluRoomShow::RequestVideoTalk(const std::vector<std::string>& userIds, const std::string& content,
                                    const std::string& requestId) {
    SendVideoTalk("RequestVideoTalk", kRequestCommand,
                  kelu::JsonObject().AddIfSet(kVideoTalkContent, content), userIds, requestId);
}

void KeluRoomShow::CancelVideoTalk(const std::vector<std::string>& userIds, const std::string& requestId) {
    SendVideoTalk("CancelVideoTalk", kCancelCommand, {}, userIds, requestId);
}

void KeluRoomShow::RespondRequestVideoTalk(const std::string& requestId, const std::string& toUserId,
                                           bool accepted) {
    SendVideoTalk("RespondRequestVideoTalk", kRespondCommand, {{kVideoTalkContent, int{accepted}}},
                  {toUserId}, requestId);
}

void KeluRoomShow::SendVideoTalk(const char* operation, const char* command, const kelu::JsonObject& content,
                                 const std::vector<std::string>& userIds, const std::string& requestId) {
    if (CheckLoggedIn(operation)) {
        const auto text = GetStringFromJson(kelu::JsonObject{{kVideoTalkCommand, command}}.Append(content));
        KELU_NOTICE(tag, "[%s] content %s", operation, text);
        m_client.SendCumstomCommand(userIds, text, requestId, command);
    }
}

void KeluRoomShow::OnSendRequestJoinLive(Error error, const std::string& requestId,
                                         const std::string& roomId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendRequestJonLive] errorCode %d, requestId %s", error, requestId);
        m_callbackCenter.Call(&Receiver::OnSendRequestJoinLive, error, requestId, roomId);
    }
}

void KeluRoomShow::OnSendInviteJoinLive(Error error, const std::string& requestId,
                                        const std::string& roomId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendInviteJoinLive] errorCode %d, requestId %s", error, requestId);
        m_callbackCenter.Call(&Receiver::OnSendInviteJoinLive, error, requestId, roomId);
    }
}

void KeluRoomShow::OnSendJoinLiveResult(Error error, const std::string& requestId,
                                        const std::string& roomId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendJoinLiveResult] errorCode %d, requestId %s", error, requestId);
        m_callbackCenter.Call(&Receiver::OnSendJoinLiveResult, error, requestId, roomId);
    }
}

void KeluRoomShow::OnSendEndJoinLive(Error error, const std::string& requestId, const std::string& roomId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendEndJoinLive] errorCode %d, requestId %s", error, requestId);
        m_callbackCenter.Call(&Receiver::OnSendEndJoinLive, error, requestId, roomId);
    }
}

void KeluRoomShow::OnSendCustomCommand(Error error, const std::string& requestId, const std::string& roomId,
                                       const std::string& command) {
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    KELU_NOTICE(tag, "[OnSendCustomCommand] errorCode %d, requestId %s, command %s", error, requestId,
                command);
    const auto operation = command == kRequestCommand   ? &Receiver::OnSendRequestVideoTalk
                           : command == kCancelCommand  ? &Receiver::OnSendCancelVideoTalk
                           : command == kRespondCommand ? &Receiver::OnSendRespondVideoTalk
                                                        : &Receiver::OnSendCustomCommand;
    m_callbackCenter.Call(operation, error, requestId, roomId);
}

void KeluRoomShow::OnRecvRequestJoinMsg(const SignalInfo& signal) {
    const auto& [requestId, from, roomId] = signal;
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    if (m_roomInfo.role != KeluRoomRole::anchor) {
        KELU_ERROR(tag, "[OnRecvRequestJoinLive] is not anchor");
        return;
    }
    KELU_NOTICE(tag, "[OnRecvRequestJoinLive] requestId %s, userId %s", requestId, from.userId);
    m_callbackCenter.Call(&Receiver::OnRecvRequestJoinLive, requestId, from.userId, from.userName, roomId);
}

void KeluRoomShow::OnRecvJoinLiveResultMsg(const SignalInfo& signal, bool accepted) {
    if (const auto& [requestId, from, roomId] = signal; CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnRecvJoinLiveResultMsg] requestId %s, userId %s, result %d", requestId,
                    from.userId, accepted);
        m_callbackCenter.Call(&Receiver::OnRecvJoinLiveResult, requestId, from.userId, from.userName,
                              accepted, roomId);
    }
}

void KeluRoomShow::OnRecvInviteJoinMsg(const SignalInfo& signal) {
    if (const auto& [requestId, from, roomId] = signal; CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnRecvInviteJoinMsg] requestId %s, userId %s", requestId, from.userId);
        m_callbackCenter.Call(&Receiver::OnRecvInviteJoinLive, requestId, from.userId, from.userName, roomId);
    }
}

void KeluRoomShow::OnRecvEndJoinLiveMsg(const SignalInfo& signal) {
    if (const auto& [requestId, from, roomId] = signal; CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnRecvEndJoinLiveMsg] requestId %s, userId %s", requestId, from.userId);
        m_callbackCenter.Call(&Receiver::OnRecvEndJoinLive, requestId, from.userId, from.userName, roomId);
    }
}

void KeluRoomShow::OnRecvCustomCommandMsg(const SignalInfo& signal, const std::string& content) {
    if (!CheckSafeCallback(signal.roomId)) {
        return;
    }
    const auto report = [&](auto operation, const auto&... more) {
        m_callbackCenter.Call(operation, signal.requestId, signal.from.userId, signal.from.userName,
                              signal.roomId, more...);
    };
    const auto talk = content.empty() ? kelu::CKeluJson() : kelu::CKeluJson(content);
    const auto command = talk[kVideoTalkCommand].AsString();
    if (command == kRequestCommand) {
        const auto text = talk[kVideoTalkContent].AsString();
        KELU_NOTICE(tag, "[OnRecvCustomCommandMsg] RequestVideoTalk requestId %s, content %s",
                    signal.requestId, text);
        report(&Receiver::OnRecvRequestVideoTalk, text);
    } else if (command == kCancelCommand) {
        KELU_NOTICE(tag, "[OnRecvCustomCommandMsg] cancelVideoTalk requestId %s", signal.requestId);
        report(&Receiver::OnRecvCancelVideoTalk);
    } else if (command == kRespondCommand) {
        const auto answer = talk[kVideoTalkContent].AsInt();
        KELU_NOTICE(tag, "[OnRecvCustomCommandMsg] respondVideoTalk requestId %s, rersult %d",
                    signal.requestId, answer);
        report(&Receiver::OnRecvRespondVideoTalk, answer == 1);
    } else {
        KELU_NOTICE(tag, "[OnRecvCustomCommandMsg] requestId %s, content %s", signal.requestId, content);
        report(&Receiver::OnRecvCustomCommand, content);
    }
}

}  // namespace KELU::ROOM
