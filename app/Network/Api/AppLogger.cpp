/*
 * Appends the record to the collector's address as a query and sends it through one client that
 * lives as long as the process.
 */
#include "app/Network/Api/AppLogger.h"

#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "app/Network/Api/Client/HttpClient.h"

namespace kx::AppLogger {

void sendLog(const Parameters& record) {
    static auto* client = new HttpClient({});
    const QString endpoint = textSetting("api.logUrl") + "/?c=api&a=appLog";
    client->send({.url = addQueryParams(endpoint, record), .format = ReplyFormat::bytes}, {});
}

}  // namespace kx::AppLogger
