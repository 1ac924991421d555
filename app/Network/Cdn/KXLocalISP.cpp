#include "app/Network/Cdn/KXLocalISP.h"

#include <QStringList>

#include "app/Common/Extension/Text.h"
#include "app/Network/Api/Models/KXCdnsConfig.h"

namespace kx {

void KXLocalISP::setLocation(const QString& location) {
    location_ = plainAreaName(location);
}

bool KXLocalISP::isOut() const {
    return contry == "中国" ? QStringList{"香港", "澳门", "台湾"}.contains(location_)
                            : !isEmptyString(contry);
}

void KXLocalISP::map(Mapper& field) {
    field("contry", contry);
    field("ip", ip);
    field("isp", isp);
    field("location", location_, [this](const QString& location) { setLocation(location); });
}

}  // namespace kx
