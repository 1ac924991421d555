// An entry of a room's ranking of fans, as a plain value.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct KXFansInfo {
    QString uid;
    QString score;  ///< The intimacy.
    QString nickname;
    qint64 gender = 0;
    QString level;

    void map(Mapper& field) {
        field("uid", uid);
        field("score", score);
        field("nickname", nickname);
        field("gender", gender);
        field("level", level);
    }
};

}  // namespace kx
