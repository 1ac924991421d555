/*
 * Holds the room operations that need a decision before sending: a default room, fields to leave
 * out, or a request to skip. Each builds one path with its parameters and hands it to send().
 */
#include "app/Network/Api/Endpoints/Room.h"

#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {

void loadRoomInfo(const QString& roomId, ApiCallbacks callbacks) {
    send(get("static/v2.1/room/{roomId}.json", Sid::paramOrEmpty), {{"roomId", roomId}},
         std::move(callbacks));
}

// Takes the room id from the session at the time of the call, then goes the same way as the
// overload above.
void loadRoomInfo(ApiCallbacks callbacks) {
    loadRoomInfo(shareInstance().roomId(), std::move(callbacks));
}

void editRoomTitle(const QString& title, qint64 gameId, ApiCallbacks callbacks) {
    // Holds only what changes. With an empty title and game 0 the request still goes out, without
    // either field.
    Parameters changes;
    if (!title.isEmpty()) {
        changes.safeSetValue("title", title);
    }
    if (gameId != 0) {
        changes.safeSetValue("gameId", gameId);
    }
    send(post("anchor/live_user.editinfo", Sid::paramOrEmpty), changes, std::move(callbacks));
}

void userGuardStatus(const QString& roomId, ApiCallbacks callbacks) {
    if (!isEmptyString(roomId)) {
        send(post("user/guard.status", Sid::param), {{"roomid", roomId}}, std::move(callbacks));
    }
}

void loadActivityListWithRoomID(const QString& roomId, const QString& gameId, const QString& channelId,
                                ApiCallbacks callbacks) {
    // The names in braces are filled from the parameters. Room 12, game 5 and a null channel give
    // static/actives.lists/5/0-12.json; an empty but non-null channel is not replaced by "0".
    send(get("static/actives.lists/{gameId}/{channelId}-{roomId}.json"),
         {{"roomId", roomId}, {"gameId", gameId}, {"channelId", channelId.isNull() ? "0" : channelId}},
         std::move(callbacks));
}

}  // namespace kx::KXAPITool
