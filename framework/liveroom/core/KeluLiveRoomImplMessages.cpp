// Messages, conversations and user lists of the live room, and the way into the chat room.
#include "framework/liveroom/core/KeluLiveRoomImpl.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::LIVEROOM {
namespace {

using ROOM::IKeluRoom;

// The wait between two accepted room messages, in milliseconds. SendRoomMessage is the one method
// here that applies it; conversation, broadcast and group messages are not held back.
constexpr std::uint64_t roomMessageIntervalMs = 5000;
// Each chat room login uses this one ID, whichever live room is current.
constexpr char chatRoomID[] = "0";

}  // namespace

// Returns as soon as the send has been handed to PostToRoom, so a sequence number means accepted
// for sending and not delivered. The outcome comes later through OnSendRoomMessage, which carries
// the same number for the caller to match.
int KeluLiveRoomImpl::SendRoomMessage(const RoomMessage& message) {
    // The limit counts bytes, not characters, so text outside ASCII reaches it sooner. An
    // oversized message is turned away before the clock is read and does not use up the caller's
    // turn.
    if (message.content.size() > ROOM::maxTextBytes) {
        KELU_ERROR(tag, "[SendRoomMessage] content is too large");
        return refusedSeq;
    }
    // The lock spans both the interval check and the update of lastRoomMessageMs_. If it covered
    // less, two threads could pass the check with the same old time and both send.
    const std::lock_guard lock(settingsMutex_);
    const std::uint64_t nowMs = kelu::kelu_gettickcount64();
    // Before the first message there is no stored time, and the check lets it through. After a
    // message accepted at 10000, one at 14999 is refused (4999 < 5000) and one at 15000 passes. A
    // refused attempt leaves the stored time alone, so retrying does not lengthen the wait.
    if (lastRoomMessageMs_ && nowMs - *lastRoomMessageMs_ < roomMessageIntervalMs) {
        KELU_ERROR(tag, "[SendRoomMessage] too frequent");
        return refusedSeq;
    }
    lastRoomMessageMs_ = nowMs;
    const int seq = GetLiveRoomSeq();
    // The capture copies the whole message, because the caller's object may be gone when the job
    // runs.
    PostToRoom([=](IKeluRoom& room) { message.SendTo(room, seq); });
    return seq;
}

int KeluLiveRoomImpl::CreateConversation(Text name, Users members) {
    const int seq = GetLiveRoomSeq();
    PostToRoom([=](IKeluRoom& room) { room.CreateConversation(seq, name.c_str(), members); });
    return seq;
}

void KeluLiveRoomImpl::GetConversationInfo(Text conversationID) {
    PostToRoom([=](IKeluRoom& room) { room.GetConversationInfo(conversationID.c_str()); });
}

// Has the same byte limit as SendRoomMessage but neither its interval nor its lock. The size is
// checked before a number is drawn, so a refusal uses none up.
int KeluLiveRoomImpl::SendConversationMessage(Text conversationID, ROOM::KeluMessageType type, Text content) {
    if (content.size() > ROOM::maxTextBytes) {
        KELU_ERROR(tag, "[SendConversationMessage] content is too large");
        return refusedSeq;
    }
    const int seq = GetLiveRoomSeq();
    PostToRoom([=](IKeluRoom& room) {
        room.SendConversationMessage(seq, conversationID.c_str(), type, content.c_str());
    });
    return seq;
}

void KeluLiveRoomImpl::OnUserUpdate(UserUpdates users, Text roomID, ROOM::KeluUserUpdateType type) {
    // An empty list ends here: no job is posted and the app is not called.
    if (users.empty()) {
        return;
    }
    Repost([=, this] {
        if (roomID != roomID_) {
            KELU_WARNING(tag, "[KeluLiveRoomImpl::OnUserUpdate] NOT FOR THIS ROOM");
        }
        center_.OnUserUpdate(users, type);
    });
}

// The answer is passed on from the calling thread, without the Repost that OnUserUpdate uses, and
// it is not compared with the current room. The app can therefore still get the result of a
// message sent to a room it has since left, and tells results apart by seq. The other send and
// receive callbacks below work the same way.
void KeluLiveRoomImpl::OnSendRoomMessage(int error, Text roomID, int seq, std::uint64_t messageID) {
    KELU_NOTICE(
        tag, "[KeluLiveRoomImpl::OnSendRoomMessage] sendSeq: %d, errorCode: %d, roomID: %s, messageId: %llu",
        seq, error, roomID, messageID);
    center_.im.Call(&IIMCallback::OnSendRoomMessage, error, roomID, seq, messageID);
}

void KeluLiveRoomImpl::OnCreateConversation(int error, Text roomID, int seq, Text conversationID) {
    KELU_NOTICE(
        tag,
        "[KeluLiveRoomImpl::OnCreateConversation] errorCode: %d, roomID: %s, conversationID: %s, sendSeq %d",
        error, roomID, conversationID, seq);
    center_.im.Call(&IIMCallback::OnCreateConversation, error, roomID, seq, conversationID);
}

void KeluLiveRoomImpl::OnGetConversationInfo(int error, Text roomID, Text conversationID,
                                             const ROOM::KeluConverInfo& info, Users members) {
    KELU_NOTICE(tag,
                "[KeluLiveRoomImpl::OnGetConversationInfo] errorCode: %d, roomID: %s, conversationID: %s",
                error, roomID, conversationID);
    center_.im.Call(&IIMCallback::OnGetConversationInfo, error, roomID, conversationID, info, members);
}

void KeluLiveRoomImpl::OnSendConversationMessage(int error, Text roomID, Text conversationID, int seq,
                                                 std::uint64_t messageID) {
    KELU_NOTICE(
        tag,
        "[KeluLiveRoomImpl::OnSendConversationMessage] errorCode: %d, roomID: %s, conversationID: %s, "
        "sendSeq: %d, messageID: %llu",
        error, roomID, conversationID, seq, messageID);
    center_.im.Call(&IIMCallback::OnSendConversationMessage, error, roomID, conversationID, seq, messageID);
}

void KeluLiveRoomImpl::OnRecvRoomMessage(Messages messages, Text roomID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnRecvRoomMessage] messageCount: %d, roomID: %s", messages.size(),
                roomID);
    center_.im.Call(&IIMCallback::OnRecvRoomMessage, messages, roomID);
}

void KeluLiveRoomImpl::OnRecvConversationMessage(const ROOM::KeluConversationMessage& message,
                                                 Text conversationID, Text roomID) {
    KELU_NOTICE(tag, "KeluLiveRoomImpl::OnRecvConversationMessage] conversationID: %s, roomID: %s",
                conversationID, roomID);
    center_.im.Call(&IIMCallback::OnRecvConversationMessage, message, conversationID, roomID);
}

// The gate that each chat room method passes before it draws a number or posts a job. With the
// chat room switched off it returns false silently; switched on but not yet created, it returns
// false and logs an error. It reads only the two flags and leaves chatRoom_ itself to the posted
// job.
bool KeluLiveRoomImpl::CheckChatRoomExist() const {
    if (useChatRoom_ && !hasChatRoom_) {
        KELU_ERROR(tag, "[CheckChatRoomExist] object not alloc");
    }
    return useChatRoom_ && hasChatRoom_;
}

// The pointer is tested when the job runs, since the chat room may have gone after
// CheckChatRoomExist said yes. In that case the job is dropped without a word, although the caller
// already holds true or a sequence number. Those results mean only that the job was posted.
void KeluLiveRoomImpl::PostToChatRoom(std::function<void(KeluChatRoom&)> job) {
    DoInMainThread([this, job = std::move(job)] {
        if (chatRoom_) {
            job(*chatRoom_);
        }
    });
}

bool KeluLiveRoomImpl::LoginChatRoom() {
    if (!CheckChatRoomExist()) {
        return false;
    }
    KELU_NOTICE(tag, "[LoginChatRoom]");
    // The user is read now, on the calling thread, and travels with the job. A change of user
    // after this call does not affect this login.
    PostToChatRoom([user = GetUser()](KeluChatRoom& chat) { chat.LoginChatRoom(chatRoomID, user); });
    return true;
}

bool KeluLiveRoomImpl::LogoutChatRoom() {
    if (!CheckChatRoomExist()) {
        return false;
    }
    KELU_NOTICE(tag, "[LogoutChatRoom]");
    PostToChatRoom([](KeluChatRoom& chat) { chat.GetRoom().LogoutRoom(); });
    return true;
}

int KeluLiveRoomImpl::SendBroadMessage(const RoomMessage& message) {
    if (!CheckChatRoomExist()) {
        return refusedSeq;
    }
    KELU_NOTICE(tag, "[SendBroadMessage] type %d, messageContent %s", message.type, message.content);
    // The number is drawn before the size check, so an oversized message uses one up. The error
    // log names that number, while the caller gets refusedSeq.
    const int seq = GetLiveRoomSeq();
    if (message.content.size() > ROOM::maxTextBytes) {
        KELU_ERROR(tag, "[KeluChatRoom::SendRoomMessage] content is too large");
        KELU_ERROR(tag, "[SendBroadMessage] error seq %d", seq);
        return refusedSeq;
    }
    PostToChatRoom([=](KeluChatRoom& chat) { message.SendTo(chat.GetRoom(), seq); });
    return seq;
}

int KeluLiveRoomImpl::CreateGroupChat(Text name, Users members) {
    if (!CheckChatRoomExist()) {
        return refusedSeq;
    }
    KELU_NOTICE(tag, "[CreateGroupChat] groupName %s", name);
    const int seq = GetLiveRoomSeq();
    PostToChatRoom(
        [=](KeluChatRoom& chat) { chat.GetRoom().CreateConversation(seq, name.c_str(), members); });
    return seq;
}

bool KeluLiveRoomImpl::GetGroupChatInfo(Text groupID) {
    if (!CheckChatRoomExist()) {
        return false;
    }
    KELU_NOTICE(tag, "[GetGroupChatInfo] groupId %s", groupID);
    PostToChatRoom([=](KeluChatRoom& chat) { chat.GetRoom().GetConversationInfo(groupID.c_str()); });
    return true;
}

int KeluLiveRoomImpl::SendGroupChatMessage(Text groupID, ROOM::KeluMessageType type, Text content) {
    if (!CheckChatRoomExist()) {
        return refusedSeq;
    }
    KELU_NOTICE(tag, "[SendGroupChatMessage] groudId %s, content %s", groupID, content);
    const int seq = GetLiveRoomSeq();
    if (content.size() > ROOM::maxTextBytes) {
        KELU_ERROR(tag, "[SendGroupChatmessage] error seq %d", seq);
        return refusedSeq;
    }
    PostToChatRoom([=](KeluChatRoom& chat) {
        chat.GetRoom().SendConversationMessage(seq, groupID.c_str(), type, content.c_str());
    });
    return seq;
}

// The returned number identifies the request: it is what CancelVideoTalk expects if the request is
// to be withdrawn.
int KeluLiveRoomImpl::RequestVideoTalk(Users members, Text videoRoomID) {
    if (!CheckChatRoomExist()) {
        return refusedSeq;
    }
    KELU_NOTICE(tag, "[RequestVideoTalk] memberCount %d, roomId %s", members.size(), videoRoomID);
    const int seq = GetLiveRoomSeq();
    PostToChatRoom([=](KeluChatRoom& chat) { chat.RequestVideoTalk(seq, members, videoRoomID); });
    return seq;
}

// Zero is rejected as no request at all. For other numbers true says that the cancel was posted,
// not that a matching request was found.
bool KeluLiveRoomImpl::CancelVideoTalk(int seq) {
    if (!CheckChatRoomExist() || seq == 0) {
        return false;
    }
    KELU_NOTICE(tag, "[CancelVideoTalk] requestSeq %d", seq);
    PostToChatRoom([=](KeluChatRoom& chat) { chat.CancelVideoTalk(seq); });
    return true;
}

// Here seq is the number of the request being answered, so no new one is drawn.
bool KeluLiveRoomImpl::RespondVideoTalk(int seq, bool agree) {
    if (!CheckChatRoomExist()) {
        return false;
    }
    KELU_ERROR(tag, "[RespondVideoTalk] respondSeq %d result %d", seq, agree);
    PostToChatRoom([=](KeluChatRoom& chat) { chat.RespondRequestVideoTalk(seq, agree); });
    return true;
}

}  // namespace KELU::LIVEROOM
