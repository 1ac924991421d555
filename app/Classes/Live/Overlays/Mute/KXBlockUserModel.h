// A muted viewer, as a plain value.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct KXBlockUserModel {
    QString roomId;
    QString blockUid;
    QString blockName;
    QString msg;  ///< What the viewer was muted for.
    QString ip;
    qint64 type = 0;  ///< 1 for today, 2 for good.
    QString operateName;
    QString createTime;

    bool operator==(const KXBlockUserModel&) const = default;

    void map(Mapper& field) {
        field("roomId", roomId);
        field("blockUid", blockUid);
        field("blockName", blockName);
        field("msg", msg);
        field("ip", ip);
        field("type", type);
        field("operateName", operateName);
        field("createTime", createTime);
    }
};

}  // namespace kx
