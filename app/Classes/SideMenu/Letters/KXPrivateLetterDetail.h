// One whole letter, as a plain value. Main thread.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct KXPrivateLetterDetail {
    qint64 uid = 0;
    qint64 ID = 0;
    qint64 type = 0;
    qint64 pid = 0;
    qint64 touid = 0;  ///< Whom a reply goes to.
    QString title;
    QString content;
    QString dateline;
    QString avatar;
    QString nickname;

    void map(Mapper& field) {
        field("uid", uid);
        field("id", ID);
        field("type", type);
        field("pid", pid);
        field("touid", touid);
        field("title", title);
        field("content", content);
        field("dateline", dateline);
        field("avatar", avatar);
        field("nickname", nickname);
    }
};

}  // namespace kx
