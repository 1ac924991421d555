#include "app/Classes/Live/LinkMic/LMLiveApi.h"

#include "app/Common/Extension/Date.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Api/Endpoints/Room.h"

namespace kx {

LMLiveApi& LMLiveApi::shareInstance() {
    static auto* instance = new LMLiveApi;
    return *instance;
}

void LMLiveApi::reqServiceStatus() {
    KXAPITool::loadVChatConfig({.success = [this](const ApiReply& reply) {
        const QJsonObject data = reply.data();
        serviceStatus = safeIntegerValueForKey(data, "status", serviceInDailyWindow);
        startTime = safeStringValueForKey(data, "startTime");
        endTime = safeStringValueForKey(data, "endTime");
    }});
}

bool LMLiveApi::serviceAvailable() const {
    return serviceStatus == serviceInDailyWindow ? isTimeBetween(startTime, endTime)
                                                 : serviceStatus != serviceOff;
}

bool LMLiveApi::isTimeBetween(const QString& start, const QString& end) {
    const QDateTime now = date::now();
    const QString today = date::stringYearMonthDay(now) + ' ';
    const auto opens = date::dateFromString(today + start);
    const auto closes = date::dateFromString(today + end);
    const bool between =
        opens && closes && (now == *opens || now == *closes || (now > *opens && now < *closes));
    logLine(between ? "在该时间之间！" : "不在该时间之间！");
    return between;
}

}  // namespace kx
