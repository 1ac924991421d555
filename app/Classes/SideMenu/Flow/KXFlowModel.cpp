#include "app/Classes/SideMenu/Flow/KXFlowModel.h"

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"

namespace kx {

KXFlowModel::KXFlowModel(const QJsonObject& dict)
    : startTime(safeStringValueForKey(dict, "startTime")),
      flow(safeStringValueForKey(dict, "consumeData")),
      seconds_(safeIntegerValueForKey(dict, "endTime") - integerValue(startTime)) {}

QString KXFlowModel::consumeTime() const {
    return QString::asprintf("%02lld:%02lld:%02lld", seconds_ / 3600, seconds_ % 3600 / 60, seconds_ % 60);
}

qint64 KXFlowModel::bytesPerHour() const {
    if (seconds_ == 0) {
        return 0;
    }
    return static_cast<qint64>(doubleValue(flow) / static_cast<double>(seconds_) * 60 * 60);
}

}  // namespace kx
