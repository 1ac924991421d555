// The records that the parts of the room layer pass among themselves: how they are read from the service's
// JSON, and how they are trimmed for a receiver. Plain values.
#pragma once

#include <string_view>
#include <vector>

#include "framework/room/RoomTypes.h"
#include "framework/xplatform/common/Json.h"

namespace KELU::ROOM {

// The keys that both a sender and a reader of signals use.
constexpr char kPushSubcmd[] = "push_subcmd";
constexpr char kPushMessage[] = "push_message";
constexpr char kPushDestUserId[] = "id_name";
constexpr char kRequestId[] = "request_id";
constexpr char kRoomId[] = "room_id";
constexpr char kFromUserId[] = "from_userid";
constexpr char kFromUserName[] = "from_username";
constexpr char kToUserId[] = "to_userid";
constexpr char kJoinResult[] = "result";
constexpr char kCustomContent[] = "custom_content";

// Under these names the texts still have their full length.
using StreamInfo = KeluStreamInfo;
using UserUpdateInfo = KeluUserInfo;
using ChatMessageInfo = KeluRoomMessage;
using ConverMessageInfo = KeluConversationMessage;

/// Which room a session is in, and as what.
struct KeluRoomInfo {
    /// The name and the two flags stay.
    void ClearRoomInfo();

    KeluRoomRole role = KeluRoomRole::none;
    std::string roomId;
    std::string roomName;
    KeluUser anchor;
    std::uint64_t anchorUserID64 = 0;
    bool audienceCreateRoom = true;
    bool userStateUpdate = false;
};

/// The whole list of a room, or the part that has changed.
struct StreamList {
    std::vector<StreamInfo> streams;
    std::uint32_t seq = 0;
};

struct MessagePage {
    std::vector<ChatMessageInfo> messages;
    std::int32_t currentSeq = 0;
    std::int32_t serverSeq = 0;
};

/// A join-live signal or custom command of another user.
struct SignalInfo {
    std::string requestId;
    KeluUser from;
    std::string roomId;
};

struct ConversationInfo {
    KeluConverInfo info;
    std::vector<KeluUser> members;
};

/// Whether a text can name a user or a stream.
constexpr bool IsValidId(std::string_view id) {
    return !id.empty() && id.size() <= maxTextBytes;
}

/// From "id_name" and "nick_name".
KeluUser ReadUser(const kelu::CKeluJson& entry);
/// Both leave out the entries that lack a valid id, or a content.
StreamList ReadStreamList(const kelu::CKeluJson& parent);
MessagePage ReadMessagePage(const kelu::CKeluJson& parent);

// For a receiver: a text that is too long becomes empty, and a record whose user id is, is left out.
std::vector<KeluStreamInfo> ConvertStreamInfoToArray(std::vector<StreamInfo> streams);
std::vector<KeluUserInfo> ConvertUserInfoToArray(std::vector<UserUpdateInfo> users);
std::vector<KeluRoomMessage> ConvertMessageInfoToArray(std::vector<ChatMessageInfo> messages);
ConversationInfo ConvertConversation(ConversationInfo conversation);
KeluConversationMessage ConvertConversationMessage(ConverMessageInfo message);

}  // namespace KELU::ROOM
