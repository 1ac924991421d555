// One entry of the platform's list of game categories, as a plain value. Main thread.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct KXGameItem {
    QString ID;
    QString fid;  ///< The parent category; absent or "0" at the top level.
    QString name;
    QString gameKey;
    QString spic;
    QString bpic;
    QString icon;
    qint64 weight = 0;
    QString url;
    qint64 status = 0;

    bool isTopLevel() const { return fid.isNull() || fid == "0"; }
    /// The name in Latin capitals, for searching: "3D 赛车" gives "#3DSAICHE".
    QString alphaName() const;

    void map(Mapper& field);
};

}  // namespace kx
