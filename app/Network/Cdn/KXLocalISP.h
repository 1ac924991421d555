// Where a viewer is and who carries the viewer's traffic, as a plain value.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

class KXLocalISP {
public:
    QString contry;
    QString ip;
    QString isp;

    /// The province, as the area rules spell it.
    const QString& location() const { return location_; }
    void setLocation(const QString& location);

    /// Whether the viewer is outside the mainland's networks.
    bool isOut() const;

    void map(Mapper& field);

private:
    QString location_;
};

}  // namespace kx
