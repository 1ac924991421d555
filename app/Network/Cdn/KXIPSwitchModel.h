// The edge IPs of one CDN, for RTMP and for HTTP-FLV ("hdl"), as a plain value.
#pragma once

#include <QStringList>

#include "app/Network/Cdn/CdnCode.h"

namespace kx {

struct KXIPSwitchModel {
    struct Edges {
        QString ip;  ///< The one in use.
        QStringList ipes;
        QString query;  ///< What the CDN wants appended to a play URL.
    };

    Edges rtmp;
    Edges hdl;

    /// Null for the protocols that have no edges.
    const Edges* edgesFor(CdnRow row) const {
        return row == CdnRow::rtmp ? &rtmp : row == CdnRow::httpFlv ? &hdl : nullptr;
    }
};

}  // namespace kx
