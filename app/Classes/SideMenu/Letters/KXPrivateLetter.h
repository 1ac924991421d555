// One row of a mailbox, as a plain value. Main thread.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

/// Posted, without a payload, when a letter or a reply has gone out.
constexpr auto sendMessageSucceed = "sendMessageSucceed";

struct KXPrivateLetter {
    static constexpr qint64 read = 1;

    bool refuse = false;  ///< Letters from this sender are refused.
    qint64 readtype = 0;  ///< Anything but `read` is unread.
    qint64 uid = 0;
    qint64 ID = 0;
    qint64 type = 0;
    qint64 pid = 0;
    QString title;
    QString dateline;
    QString avatar;
    QString nickname;
    QString time;  ///< The date label of the group that the row came in.

    void map(Mapper& field) {
        field("refuse", refuse);
        field("readtype", readtype);
        field("uid", uid);
        field("id", ID);
        field("type", type);
        field("pid", pid);
        field("title", title);
        field("dateline", dateline);
        field("avatar", avatar);
        field("nickname", nickname);
    }
};

}  // namespace kx
