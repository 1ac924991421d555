// A room in a list of rooms, as a plain value.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct KXRoomItem {
    QString ID;
    QString roomId;
    QString uid;
    QString nickname;
    qint64 gender = 0;
    QString avatar;
    QString url;
    QString title;
    QString gameId;
    QString spic;
    QString bpic;
    QString gameName;
    QString gameUrl;
    QString online;
    qint64 status = 0;
    QString follows;
    qint64 highlight = 0;
    bool verscr = false;

    /// Of `ID`, else of `roomId`, else of the object's address.
    size_t hash() const;

    void map(Mapper& field);
};

}  // namespace kx
