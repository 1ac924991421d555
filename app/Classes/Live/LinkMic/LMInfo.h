// What the chat server's "lminfo" says: the identity under which the app reaches the live-room service, and
// the room and stream that the host takes there. Plain values.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct LMInfo {
    QString appid;      ///< Decimal.
    QString key;        ///< The app's signature, in Base64.
    QString roomid;     ///< The platform's room, for the log records.
    QString channelid;  ///< The live-room service's room.
    QString streamid;   ///< The host's own stream, and the first input of the mix.
    // Kept as they come; nothing reads them.
    qint64 userid = 0;
    QString url;
    QString host;
    qint64 port = 0;
    qint64 access = 0;

    void map(Mapper& field) {
        field("appid", appid);
        field("key", key);
        field("roomid", roomid);
        field("channelid", channelid);
        field("streamid", streamid);
        field("userid", userid);
        field("url", url);
        field("host", host);
        field("port", port);
        field("access", access);
    }
};

}  // namespace kx
