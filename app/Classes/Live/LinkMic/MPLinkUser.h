// An applicant for link-mic, and a co-host's stream, as the chat server describes them. Plain values.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct MPLinkUser {
    // Statuses.
    static constexpr qint64 applying = 0;
    static constexpr qint64 linked = 1;

    qint64 userid = 0;
    QString nickname;
    qint64 permission = 0;
    qint64 vl = 0;  ///< Viewer level; not shown.
    qint64 fl = 0;  ///< Fans level; 0 or less has no medal.
    qint64 status = applying;

    bool operator==(const MPLinkUser&) const = default;

    void map(Mapper& field) {
        field("userid", userid);
        field("nickname", nickname);
        field("permission", permission);
        field("vl", vl);
        field("fl", fl);
        field("status", status);
    }
};

/// The room works on the chat server's records themselves; nothing builds this yet.
struct MPLinkMicStream {
    QString streamid;
    QString nickname;
    qint64 userid = 0;
    qint64 width = 0;
    qint64 height = 0;

    void map(Mapper& field) {
        field("streamid", streamid);
        field("nickname", nickname);
        field("userid", userid);
        field("width", width);
        field("height", height);
    }
};

}  // namespace kx
