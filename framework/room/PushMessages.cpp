#include "framework/room/PushMessages.h"

#include <algorithm>
#include <optional>

#include "framework/xplatform/common/Log.h"

namespace KELU::ROOM {
namespace {

using Receiver = IKeluPushMessageCallback;

constexpr char tag[] = "KeluPush";

struct Push {
    KeluPushSubCmd subCmd;
    kelu::CKeluJson body;
    std::string roomId;
    std::string ownUserId;
};

void HandleRecvUserInfoMsg(const Push& push, Receiver& receiver) {
    std::vector<UserUpdateInfo> users;
    for (const auto& entry : push.body["user_list"].Items()) {
        const auto [userId, userName] = ReadUser(entry);
        users.push_back({userId, userName, KeluUserUpdateFlag{entry["action"].AsInt()},
                         KeluRoomRole{entry["role"].AsInt()}});
    }
    receiver.OnRecvUserInfoUpdateMsg(users, push.roomId, push.body["server_user_seq"].AsInt());
}

void HandleRecvKickoutMsg(const Push& push, Receiver& receiver) {
    receiver.OnRecvKickoutMsg(ReadUser(push.body).userId);
}

std::optional<SignalInfo> readSignal(const Push& push) {
    const auto& body = push.body;
    SignalInfo signal{body[kRequestId].AsString(),
                      {body[kFromUserId].AsString(), body[kFromUserName].AsString()},
                      push.roomId};
    if (signal.requestId.empty()) {
        KELU_ERROR(tag, "[HandleRecvPushLiveMsg] requestId is empty");
    } else if (push.subCmd != KeluPushSubCmd::customCommand && body[kToUserId].AsString() != push.ownUserId) {
        KELU_ERROR(tag, "[HandleRecvPushLiveMsg] strUserId is not equal");
    } else if (signal.from.userId.empty()) {
        KELU_ERROR(tag, "[HandleRecvPushLiveMsg] from UserId is empty");
    } else {
        return signal;
    }
    return std::nullopt;
}

void HandleRecvPushLiveMsg(const Push& push, Receiver& receiver) {
    const auto signal = readSignal(push);
    if (!signal) {
        return;
    }
    switch (push.subCmd) {
    case KeluPushSubCmd::requestJoin: return receiver.OnRecvRequestJoinMsg(*signal);
    case KeluPushSubCmd::joinResult:
        return receiver.OnRecvJoinLiveResultMsg(*signal, push.body[kJoinResult].AsInt() != 0);
    case KeluPushSubCmd::inviteJoin: return receiver.OnRecvInviteJoinMsg(*signal);
    case KeluPushSubCmd::endJoin: return receiver.OnRecvEndJoinLiveMsg(*signal);
    default: return receiver.OnRecvCustomCommandMsg(*signal, push.body[kCustomContent].AsString());
    }
}

template <auto operation>
void HandleRecvStreams(const Push& push, Receiver& receiver) {
    (receiver.*operation)(ReadStreamList(push.body), push.roomId);
}

void HandleRecvRoomMsg(const Push& push, Receiver& receiver) {
    auto page = ReadMessagePage(push.body);
    std::erase_if(page.messages, [&](const auto& message) { return message.userId == push.ownUserId; });
    receiver.OnRecvRoomMsg(page, push.roomId);
}

void HandleRecvConversationMsg(const Push& push, Receiver& receiver) {
    const auto& body = push.body;
    const auto [userId, userName] = ReadUser(body);
    const ConverMessageInfo message{.userId = userId,
                                    .userName = userName,
                                    .content = body["msg_content"].AsString(),
                                    .messageId = body["msg_id"].AsUInt64(),
                                    .type = KeluMessageType{body["msg_type"].AsInt()},
                                    .sendTime = body["send_time"].AsUInt()};
    receiver.OnRecvConversationMsg(message, push.roomId, body["cvst_id"].AsString());
}

struct Handler {
    KeluPushSubCmd subCmd;
    kelu::FormatText<std::string> logLine;
    const char* operation;
    void (*handle)(const Push&, Receiver&);
};

using enum KeluPushSubCmd;

constexpr Handler handlers[] = {
    {userInfo, "[HandleRecvUserInfoMsg] receive %s", "OnRecvUserInfoUpdateMsg", HandleRecvUserInfoMsg},
    {kickout, "[HandleRecvKickoutMsg] receive %s", "OnRecvKickoutMsg", HandleRecvKickoutMsg},
    {requestJoin, "[HandleRecvRequestJoinMsg] receive %s", "OnRecvRequestJoinMsg", HandleRecvPushLiveMsg},
    {joinResult, "[HandleRecvJoinLiveResult] recevie %s", "OnRecvJoinLiveResultMsg", HandleRecvPushLiveMsg},
    {inviteJoin, "[HandleRecvInviteJoinMsg] receive %s", "OnRecvInviteJoinMsg", HandleRecvPushLiveMsg},
    {endJoin, "[HandleRecvEndJoinMsg] receive %s", "OnRecvEndJoinLiveMsg", HandleRecvPushLiveMsg},
    {customCommand, "[HandleRecvCustomMsg] recevie %s", "OnRecvCustomCommandMsg", HandleRecvPushLiveMsg},
    {streamAdded, "[HandleRecvStreamAdded] %s", "OnRecvStreamAddedMsg",
     HandleRecvStreams<&Receiver::OnRecvStreamAddedMsg>},
    {streamDeleted, "[HandleRecvStreamDeleted] %s", "OnRecvStreamDeletedMsg",
     HandleRecvStreams<&Receiver::OnRecvStreamDeletedMsg>},
    {streamUpdated, "[HandleRecvStreamUpdated] %s", "OnRecvStreamUpdateMsg",
     HandleRecvStreams<&Receiver::OnRecvStreamUpdateMsg>},
    {roomMessage, "[HandleRecvRoomMsg] %s", "OnRecvRoomMsg", HandleRecvRoomMsg},
    {conversationMessage, "[HandleRecvConversationMsg] %s", "OnRecvConversationMsg",
     HandleRecvConversationMsg},
};

}  // namespace

void HandlePushMessage(std::uint32_t subCmd, const std::string& message, const std::string& ownUserId,
                       const FindPushReceiver& findReceiver) {
    const auto* const handler = std::ranges::find(handlers, KeluPushSubCmd{subCmd}, &Handler::subCmd);
    if (handler == std::end(handlers)) {
        return;
    }
    KELU_DEBUG(tag, handler->logLine, message);
    const kelu::CKeluJson body(message);
    if (!body.IsValid()) {
        return;
    }
    const Push push{handler->subCmd, body, body[kRoomId].AsString(), ownUserId};
    if (Receiver* const receiver = findReceiver(handler->operation, push.roomId)) {
        handler->handle(push, *receiver);
    }
}

}  // namespace KELU::ROOM
