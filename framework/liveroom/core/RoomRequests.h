// What the live room and the chat room need alike to call their room instances. Plain values.
#pragma once

#include "framework/liveroom/core/Callbacks.h"
#include "framework/room/RoomApi.h"

namespace KELU::LIVEROOM {

struct RoomReleaser {
    void operator()(ROOM::IKeluRoom* room) const {
        room->SetCallback(nullptr);
        ROOM::ReleaseInstance(room);
    }
};
using RoomPtr = std::unique_ptr<ROOM::IKeluRoom, RoomReleaser>;

/// Join-live signals and custom commands come back only with request ids shorter than this.
constexpr std::size_t signalRequestIdBytes = 148;
/// Video talks take any request id that a room text can hold.
constexpr std::size_t videoTalkRequestIdBytes = ROOM::maxTextBytes + 1;

/// Runs `send` with a buffer of `bufferBytes` for the request id. Empty if it refuses or writes none: the
/// room leaves the buffer alone for an id that does not fit.
template <std::size_t bufferBytes, typename Send>
std::string SendForRequestId(Send send) {
    std::array<char, bufferBytes> requestId{};
    return send(std::span<char>(requestId)) ? requestId.data() : "";
}

/// The pointers live as long as `users`.
inline std::vector<const char*> UserIdsOf(Users users) {
    std::vector<const char*> ids;
    for (const ROOM::KeluUser& user : users) {
        ids.push_back(user.userId.c_str());
    }
    return ids;
}

struct RoomMessage {
    ROOM::KeluMessageType type{};
    ROOM::KeluMessageCategory category{};
    ROOM::KeluMessagePriority priority{};
    std::string content;

    void SendTo(ROOM::IKeluRoom& room, int seq) const {
        room.SendRoomMessage(seq, type, category, priority, content.c_str());
    }
};

}  // namespace KELU::LIVEROOM
