#include "framework/xplatform/net/HttpResult.h"

namespace kelu {

ServiceReply::ServiceReply(const HttpResult& result) : error(result.error) {
    if (IsTCPConnectionError(error)) {
        error |= transportErrorFlag;
    }
    if (error != 0 || result.body.empty()) {
        return;
    }
    if (!json.SetContent(result.body) || !json.IsObject()) {
        error = unreadableReplyError;
    } else if (const auto code = json["code"].AsUInt(); code != 0) {
        error = code | serviceErrorFlag;
    }
}

}  // namespace kelu
