/*
 * Logs in to the chat room's own room instance and turns what that instance reports into calls on
 * the chat-room receiver. The ordinary login result, logout, kick-out and user updates become jobs
 * on the task, while connection states, message results and received messages are passed on within
 * the room's own call. Jobs capture by value, which copies even what came in as a reference, so
 * the data outlives the call that lent it. The room id goes no further than the log.
 */
#include "framework/liveroom/core/KeluChatRoom.h"

namespace KELU::LIVEROOM {
namespace {

// The login error told to the app when the room turns out to have streams.
constexpr int unexpectedStreamsError = -1;

}  // namespace

KeluChatRoom::KeluChatRoom(kelu::CKELUTaskIO& task, const CallbackCenter& center,
                           std::function<int()> nextSeq)
    : task_(task), center_(center), nextSeq_(std::move(nextSeq)) {
    // Done here and not by the owner, because the callback base is private and only this class may
    // convert itself to it.
    room_->SetCallback(this);
}

void KeluChatRoom::LoginChatRoom(Text roomId, const ROOM::KeluUser& user) {
    KELU_NOTICE(tag, "[LoginChatRoom] roomId %s", roomId);
    room_->SetRoomConfig(true, true);
    // The user always enters as audience and without a room name. A false result means that no
    // answer will follow, so the refusal is reported here; otherwise `OnLoginRoom` brings the
    // outcome.
    if (!room_->LoginRoom(user.userId.c_str(), user.userName.c_str(), ROOM::KeluRoomRole::audience,
                          roomId.c_str(), "")) {
        center_.OnLoginChatRoom(kKeluRequestRefused);
    }
}

void KeluChatRoom::OnLoginRoom(int error, Text, Streams streams) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnLoginRoom] error %d", error);
    // A chat room must carry no streams. If it does, even a login with error 0 is reported as -1,
    // and the user list is not requested.
    if (!streams.empty()) {
        KELU_ERROR(tag, "[KeluChatRoom::OnLoginRoom] should be empty");
        center_.OnLoginChatRoom(unexpectedStreamsError);
        return;
    }
    Post([=, this] {
        KELU_NOTICE(tag, "[KeluChatRoom::OnLoginRoom] runner error %d", error);
        center_.OnLoginChatRoom(error);
        // Comes after the report, so the receiver hears of the login before the list is even
        // requested.
        room_->GetUserList();
    });
}

void KeluChatRoom::OnLogoutRoom(int error, Text) {
    Post([=, this] { Tell(&IChatRoomCallback::OnLogoutChatRoom, error); });
}

void KeluChatRoom::OnKickOut(Text) {
    // The room layer names no reason, so a fixed one fills the receiver's parameter.
    Post([this] { Tell(&IChatRoomCallback::OnKickOutChatRoom, kKeluRoomLost); });
}

void KeluChatRoom::OnConnectState(ROOM::KeluConnectState state, int error, Text) {
    Tell(&IChatRoomCallback::OnConnectState, state, error);
}

void KeluChatRoom::OnUserUpdate(UserUpdates users, Text, ROOM::KeluUserUpdateType type) {
    // `users` is a reference, but the capture copies the whole vector, which the job needs because
    // the list is only lent for this call.
    Post([=, this] { Tell(&IChatRoomCallback::OnChatRoomUserUpdate, users, type); });
}

void KeluChatRoom::OnSendRoomMessage(int error, Text roomId, int seq, std::uint64_t messageId) {
    KELU_NOTICE(tag,
                "[KeluChatRoom::OnSendRoomMessage] sendSeq: %d, errorCode: %d, roomID: %s, messageId: %llu",
                seq, error, roomId, messageId);
    Tell(&IChatRoomCallback::OnBroadMessageResult, error, seq, messageId);
}

void KeluChatRoom::OnCreateConversation(int error, Text roomId, int seq, Text conversationId) {
    KELU_NOTICE(
        tag, "[KeluChatRoom::OnCreateConversation] errorCode: %d, roomID: %s, conversationID: %s, sendSeq %d",
        error, roomId, conversationId, seq);
    Tell(&IChatRoomCallback::OnCreateGroupChat, error, seq, conversationId);
}

void KeluChatRoom::OnGetConversationInfo(int error, Text roomId, Text conversationId,
                                         const ROOM::KeluConverInfo& info, Users members) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnGetConversationInfo] errorCode: %d, roomID: %s, conversationID: %s",
                error, roomId, conversationId);
    Tell(&IChatRoomCallback::OnGetGropuChatInfo, error, conversationId, info, members);
}

void KeluChatRoom::OnSendConversationMessage(int error, Text roomId, Text conversationId, int seq,
                                             std::uint64_t messageId) {
    KELU_NOTICE(tag,
                "[KeluChatRoom::OnSendConversationMessage] errorCode: %d, roomID: %s, conversationID: %s, "
                "sendSeq: %d, messageID: %llu",
                error, roomId, conversationId, seq, messageId);
    Tell(&IChatRoomCallback::OnGroupMessageResult, error, conversationId, seq, messageId);
}

void KeluChatRoom::OnRecvRoomMessage(Messages messages, Text roomId) {
    KELU_NOTICE(tag, "[KeluChatRoom::OnRecvRoomMessage] messageCount: %d, roomID: %s", messages.size(),
                roomId);
    Tell(&IChatRoomCallback::OnRecvBroadMessage, messages);
}

void KeluChatRoom::OnRecvConversationMessage(const ROOM::KeluConversationMessage& message,
                                             Text conversationId, Text roomId) {
    KELU_NOTICE(tag, "KeluChatRoom::OnRecvConversationMessage] conversationID: %s, roomID: %s",
                conversationId, roomId);
    Tell(&IChatRoomCallback::OnRecvGroupMessage, message, conversationId);
}

}  // namespace KELU::LIVEROOM
