// A place, with Chinese province and city names as the platform wants them. A plain value.
#pragma once

#include <QString>

#include "platform/device/Location.h"

namespace kx {

class Placemark {
public:
    Placemark() = default;
    /// A place without a city takes its province's name for one.
    explicit Placemark(const platform::Place& place);

    int placemarkId = 0;
    QString country;
    QString county;
    QString address;
    QString type;

    /// Without a closing "省" or "市".
    QString province() const;
    void setProvince(const QString& province) { province_ = province; }
    /// Without a closing "市辖区" or "市"; Hong Kong and Macao by their short names.
    QString city() const;
    void setCity(const QString& city) { city_ = city; }
    /// "广东省深圳市", or "北京市" where both are one.
    QString getProvinceAndCity() const;

private:
    QString province_;
    QString city_;
};

}  // namespace kx
