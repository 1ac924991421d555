#include "app/Network/Api/Models/KXRoomItem.h"

namespace kx {

void KXRoomItem::map(Mapper& field) {
    field("id", ID);
    field("roomId", roomId);
    field("uid", uid);
    field("nickname", nickname);
    field("gender", gender);
    field("avatar", avatar);
    field("url", url);
    field("title", title);
    field("gameId", gameId);
    field("spic", spic);
    field("bpic", bpic);
    field("gameName", gameName);
    field("gameUrl", gameUrl);
    field("online", online);
    field("status", status);
    field("follows", follows);
    field("highlight", highlight);
    field("verscr", verscr);
}

size_t KXRoomItem::hash() const {
    const QString& key = ID.isNull() ? roomId : ID;
    return key.isNull() ? qHash(this) : qHash(key);
}

}  // namespace kx
