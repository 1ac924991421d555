/*
 * Keeps the names as they were set and shortens them on each read.
 */
#include "app/Classes/Live/Location/Placemark.h"

#include "app/Common/Extension/Text.h"

namespace kx {
namespace {

QString withoutEnding(const QString& text, const QString& ending) {
    return defaultByString(text.endsWith(ending) ? text.chopped(ending.size()) : text);
}

QString shortRegionName(const QString& name) {
    if (name == "香港特別行政區" || name == "香港特别行政区") {
        return "香港";
    }
    if (name == "澳門特別行政區" || name == "澳门特别行政区") {
        return "澳门";
    }
    return name;
}

}  // namespace

// province_ is declared before city_, so province() can already be used for a missing city.
Placemark::Placemark(const platform::Place& place)
    : country(QString::fromStdString(place.country)),
      county(QString::fromStdString(place.district)),
      address(QString::fromStdString(place.street)),
      province_(QString::fromStdString(place.province)),
      city_(place.city.empty() ? province() : QString::fromStdString(place.city)) {}

QString Placemark::province() const {
    return withoutEnding(province_, province_.endsWith("省") ? "省" : "市");
}

// "市辖区" has to go first: "北京市市辖区" becomes "北京市", then "北京".
QString Placemark::city() const {
    return shortRegionName(withoutEnding(withoutEnding(city_, "市辖区"), "市"));
}

// The short forms are compared, so "北京市" for both gives "北京市" once, while "广东省" and "深圳市" are
// joined in full.
QString Placemark::getProvinceAndCity() const {
    return (city() == province() ? "" : province_) + shortRegionName(withoutEnding(city_, "市辖区"));
}

}  // namespace kx
