/*
 * Maps a room's CDN settings from their JSON keys and keeps the replacement rules in a form that
 * can be compared. KXTrule sends "linest" and "area" through its setters, so a decoded rule has
 * the same split pair and plain area name as one filled by hand. isValid() then tells whether a
 * rule is complete.
 */
#include "app/Network/Api/Models/KXCdnsConfig.h"

#include "app/Common/Extension/Text.h"

namespace kx {

void KXP2PConfig::map(Mapper& field) {
    field("cdn", cdn);
    field("platform", platform);
    field("ast", ast);
}

void KXTrule::map(Mapper& field) {
    // Its setter also writes `cdn` and `replaceCdn`. Their own keys are mapped afterwards, so a
    // value read from those keys replaces the one taken from the pair.
    field("linest", linest_, [this](const QString& value) { setLinest(value); });
    field("cdn", cdn);
    field("replaceCdn", replaceCdn);
    field("area", area_, [this](const QString& value) { setArea(value); });
    field("isp", isp);
}

void KXCdnsConfig::map(Mapper& field) {
    field("vid", vid);
    field("cdns", cdns);
    field("brocast", brocast);
    field("aidcdns", aidcdns);
    field("outcdns", outcdns);
    field("rate", rate);
    field("ak2", ak2);
    field("acc", acc);
    field("lineNames", lineNames);
    field("lines", lines);
    field("rateNames", rateNames);
    field("trules", trules);
}

// Works on its own copy and removes each occurrence, not just a trailing one: "广东省*" becomes "广东".
QString plainAreaName(QString name) {
    return name.remove("省").remove("市").remove('*');
}

void KXTrule::setLinest(const QString& value) {
    linest_ = value;
    // "3-5" gives cdn "3" and replaceCdn "5". With one part or more than two, both keep their
    // earlier values, though linest_ has already changed.
    if (const QStringList codes = value.split('-'); codes.size() == 2) {
        cdn = codes[0];
        replaceCdn = codes[1];
    }
}

// Stored in plain form, so a name to be compared with area() must go through plainAreaName() as
// well.
void KXTrule::setArea(const QString& value) {
    area_ = plainAreaName(value);
}

// All four parts are needed to match a viewer and swap the CDN; linest_ itself is not looked at.
bool KXTrule::isValid() const {
    return !isEmptyString(area_) && !isEmptyString(replaceCdn) && !isEmptyString(isp) && !isEmptyString(cdn);
}

}  // namespace kx
