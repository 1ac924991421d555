// The enumerations, errors and records that a room shares with its caller. Plain values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KELU::ROOM {

/// No text of a record that reaches a receiver is longer; one that was arrives empty.
constexpr std::size_t maxTextBytes = 511;

// The room layer's own errors. All others are those of kelu::ServiceReply.
constexpr std::int32_t pushNotStartedError = 101;
constexpr std::int32_t pushChannelError = 102;
constexpr std::int32_t noPushTicketError = 103;
constexpr std::int32_t notLoggedInError = 104;
/// Or-ed with the reason for which a login after a network change failed.
constexpr std::int32_t reloginErrorFlag = 0x10000;

enum class KeluRoomScene { general = 0, realTimeVideo = 2 };
enum class KeluRoomRole { none = 0, anchor = 1, audience = 2 };
enum class KeluStreamUpdateType { added = 2001, deleted = 2002 };

/// Only `disconnected` means that the room is lost.
enum class KeluConnectState { disconnected = 1, networkLost = 2, reconnecting = 3, reconnected = 4 };

/// Named as in a room that wants user state updates; in any other room the two are swapped.
enum class KeluUserUpdateType { total = 1, increase = 2 };
enum class KeluUserUpdateFlag { joined = 1, left = 2 };

// Values other than these pass through unchanged.
enum class KeluMessageType { text = 1 };
enum class KeluMessageCategory { chat = 1 };
enum class KeluMessagePriority { normal = 2 };

struct KeluUser {
    std::string userId;
    std::string userName;

    bool operator==(const KeluUser&) const = default;
};

struct KeluStreamInfo {
    std::string userId;
    std::string userName;
    std::string streamId;
    std::string extraInfo;

    bool operator==(const KeluStreamInfo&) const = default;
};

struct KeluUserInfo {
    std::string userId;
    std::string userName;
    KeluUserUpdateFlag updateFlag{};
    KeluRoomRole role{};
};

struct KeluRoomMessage {
    std::string userId;
    std::string userName;
    std::string content;
    std::uint64_t messageId = 0;
    KeluMessageType type{};
    KeluMessagePriority priority{};
    KeluMessageCategory category{};
};

struct KeluConversationMessage {
    std::string userId;
    std::string userName;
    std::string content;
    std::uint64_t messageId = 0;
    KeluMessageType type{};
    std::uint32_t sendTime = 0;
};

struct KeluConverInfo {
    std::string name;
    std::string creatorId;
    std::uint32_t createTime = 0;
};

}  // namespace KELU::ROOM
