// The room, its signals and messages, and the chat room.
#include "framework/liveroom/api/Parts.h"

using namespace KELU;
using namespace KELU::LIVEROOM;

namespace {

/// Nothing for an empty list, or one with a text that would not reach the others.
std::optional<std::vector<ROOM::KeluUser>> toRecords(const std::vector<KeluUser>& members) {
    // Members are copied one at a time, and the first text over the limit gives up the whole list,
    // so a request never goes out to only some of them. The limit is in bytes, for the ID and the
    // name alike.
    std::vector<ROOM::KeluUser> records;
    for (const KeluUser& member : members) {
        if (member.userId.size() > ROOM::maxTextBytes || member.userName.size() > ROOM::maxTextBytes) {
            return std::nullopt;
        }
        records.push_back({member.userId, member.userName});
    }
    // An empty list gives the same nothing as a text that is too long, so callers have one test to
    // make before they send.
    return records.empty() ? std::nullopt : std::optional(std::move(records));
}

// The casts do not check their numbers, so a value outside the enums is passed on as it is. The
// content comes last in RoomMessage, though it is the first argument here.
RoomMessage toMessage(Text content, int type, int category, int priority) {
    return {static_cast<ROOM::KeluMessageType>(type), static_cast<ROOM::KeluMessageCategory>(category),
            static_cast<ROOM::KeluMessagePriority>(priority), content};
}

/// Whether the request was accepted. Its block may be empty.
template <typename Block>
bool parkIfAccepted(ParkedBlocks<int, Block>& blocks, int seq, Block block) {
    // The number is known only once the request is made, so the block has to be parked afterwards.
    // On the main thread that is early enough, as Deliver runs as a later task of the main queue.
    // The result of Park is left out on purpose: a request without a block was still accepted.
    if (seq == refusedSeq) {
        return false;
    }
    blocks.Park(seq, std::move(block));
    return true;
}

}  // namespace

void KeluLiveRoomApi::setRoomConfig(bool audienceCreateRoom, bool userStateUpdate) {
    GetImpl().SetRoomConfig(audienceCreateRoom, userStateUpdate);
}

bool KeluLiveRoomApi::loginRoom(KeluText roomID, int role) {
    return GetImpl().LoginRoom(roomID, static_cast<ROOM::KeluRoomRole>(role), {});
}

bool KeluLiveRoomApi::loginRoom(KeluText roomID, int role, KeluLoginBlock block) {
    return loginRoom(roomID, "", role, std::move(block));
}

// The order of the tests matters. An empty block stops the login before any request is made, and a
// refused login parks nothing. The block waits under the room ID, so a second login to the same
// room before the first result replaces it.
bool KeluLiveRoomApi::loginRoom(KeluText roomID, KeluText roomName, int role, KeluLoginBlock block) {
    return block && GetImpl().LoginRoom(roomID, static_cast<ROOM::KeluRoomRole>(role), roomName) &&
           parts_->bridge.logins.Park(roomID, std::move(block));
}

bool KeluLiveRoomApi::logoutRoom() {
    // Comes before the logout, so that a result arriving late finds no block. Deliver then calls
    // nothing.
    parts_->bridge.RemoveAllCompletionBlock();
    KELU_NOTICE(entryTag, "[LogoutRoom] enter");
    GetImpl().LogoutRoom();
    return true;
}

// The block is checked before the request is made, since the request has no use without one.
// RequestJoinLive runs first, as an argument, and its number goes to the bridge together with the
// block.
bool KeluLiveRoomApi::requestJoinLive(KeluResponseBlock block) {
    if (!block) {
        return false;
    }
    parts_->bridge.SetJoinLiveBlock(GetImpl().RequestJoinLive(), std::move(block));
    return true;
}

bool KeluLiveRoomApi::respondJoinLiveReq(int seq, int result) {
    return GetImpl().RespondJoinLiveReq(seq, result);
}

bool KeluLiveRoomApi::inviteJoinLive(KeluText userID, KeluResponseBlock block) {
    // Unlike a message, an invitation needs a block, so an empty one keeps it from being sent.
    return block &&
           parkIfAccepted(parts_->bridge.invitations, GetImpl().InviteJoinLive(userID), std::move(block));
}

bool KeluLiveRoomApi::respondInviteJoinLiveReq(int seq, int result) {
    return GetImpl().RespondInviteJoinLiveReq(seq, result);
}

// Returns false, with nothing sent, if toRecords gives nothing, and also if the request itself is
// refused. A missing block is no obstacle.
bool KeluLiveRoomApi::sendCustomCommand(Members members, KeluText content, KeluCustomCommandBlock block) {
    const auto records = toRecords(members);
    return records && parkIfAccepted(parts_->bridge.customCommands,
                                     GetImpl().SendCustomCommand(*records, content), std::move(block));
}

bool KeluLiveRoomApi::sendRoomMessage(KeluText content, int type, int category, int priority,
                                      KeluRoomMessageBlock block) {
    const int seq = GetImpl().SendRoomMessage(toMessage(content, type, category, priority));
    return parkIfAccepted(parts_->bridge.roomMessages, seq, std::move(block));
}

bool KeluLiveRoomApi::createConversation(KeluText name, Members members, KeluCreateConversationBlock block) {
    const auto records = toRecords(members);
    return records && parkIfAccepted(parts_->bridge.newConversations,
                                     GetImpl().CreateConversation(name, *records), std::move(block));
}

// The answer is matched by conversation ID and not by a number, so two questions about the same
// conversation share one place and the later block wins. The result tells whether the block was
// parked, so an empty block gives false.
bool KeluLiveRoomApi::getConversationInfo(KeluText conversationId, KeluConversationInfoBlock block) {
    if (conversationId.empty()) {
        return false;
    }
    GetImpl().GetConversationInfo(conversationId);
    return parts_->bridge.conversationInfos.Park(conversationId, std::move(block));
}

bool KeluLiveRoomApi::sendConversationMessage(KeluText content, int type, KeluText conversationId,
                                              KeluConversationMessageBlock block) {
    // Empty content is turned down before a request is made, so no number is used up and no block
    // is parked.
    if (content.empty()) {
        return false;
    }
    const int seq =
        GetImpl().SendConversationMessage(conversationId, static_cast<ROOM::KeluMessageType>(type), content);
    return parkIfAccepted(parts_->bridge.conversationMessages, seq, std::move(block));
}

// Only one login can wait at a time, under the fixed key onlyRequest. Another accepted call made
// before the result replaces the block of the first.
bool KeluLiveRoomApi::loginChatRoomWithCompletion(KeluResultBlock block) {
    return block && GetImpl().LoginChatRoom() &&
           parts_->bridge.chatRoomLogin.Park(onlyRequest, std::move(block));
}

bool KeluLiveRoomApi::logoutChatRoom() {
    // Done first, as in logoutRoom, so results that are still on their way find no block to call.
    parts_->bridge.RemoveAllChatRoomBlock();
    return GetImpl().LogoutChatRoom();
}

bool KeluLiveRoomApi::sendBroadMessage(KeluText content, int type, int category, int priority,
                                       KeluBroadMessageBlock block) {
    const int seq = GetImpl().SendBroadMessage(toMessage(content, type, category, priority));
    return parkIfAccepted(parts_->bridge.broadMessages, seq, std::move(block));
}

bool KeluLiveRoomApi::createGroupChat(KeluText name, Members members, KeluCreateGroupBlock block) {
    const auto records = toRecords(members);
    return records && parkIfAccepted(parts_->bridge.newGroups, GetImpl().CreateGroupChat(name, *records),
                                     std::move(block));
}

bool KeluLiveRoomApi::getGroupChatInfo(KeluText groupId, KeluGroupInfoBlock block) {
    // Each test guards the next: no request for an empty ID, and no parked block for a refused
    // request.
    return !groupId.empty() && GetImpl().GetGroupChatInfo(groupId) &&
           parts_->bridge.groupInfos.Park(groupId, std::move(block));
}

bool KeluLiveRoomApi::sendGroupChatMessage(KeluText content, int type, KeluText groupId,
                                           KeluGroupMessageBlock block) {
    if (content.empty()) {
        return false;
    }
    const int seq =
        GetImpl().SendGroupChatMessage(groupId, static_cast<ROOM::KeluMessageType>(type), content);
    return parkIfAccepted(parts_->bridge.groupMessages, seq, std::move(block));
}

// Returns the number instead of a bool, because cancelVideoTalk needs it later. refusedSeq stands
// for bad input as well as for a refused request.
int KeluLiveRoomApi::requestVideoTalk(Members members, KeluText videoRoomId, KeluResultBlock block) {
    const auto records = toRecords(members);
    if (!records || videoRoomId.empty()) {
        return refusedSeq;
    }
    const int seq = GetImpl().RequestVideoTalk(*records, videoRoomId);
    // The bool is not needed, since the number returned below already says whether the request was
    // accepted.
    parkIfAccepted(parts_->bridge.videoTalkRequests, seq, std::move(block));
    return seq;
}

// Waits in a map of its own, so the same number can be in use twice: after request 7, its block
// stays under 7 in videoTalkRequests while the block of the cancel waits under 7 in
// videoTalkCancels. A negative number is turned down before the request.
bool KeluLiveRoomApi::cancelVideoTalk(int seq, KeluResultBlock block) {
    return seq >= 0 && GetImpl().CancelVideoTalk(seq) &&
           parkIfAccepted(parts_->bridge.videoTalkCancels, seq, std::move(block));
}

bool KeluLiveRoomApi::respondVideoTalk(int seq, bool accept, KeluResultBlock block) {
    return seq >= 0 && GetImpl().RespondVideoTalk(seq, accept) &&
           parkIfAccepted(parts_->bridge.videoTalkAnswers, seq, std::move(block));
}
