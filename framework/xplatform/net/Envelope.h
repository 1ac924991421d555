// What every request to the service has in common: the signed fields and the encrypted body. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/xplatform/common/JsonWriter.h"
#include "framework/xplatform/common/Types.h"

namespace kelu {

/// The service knows the framework's clients by this name on every platform.
constexpr const char* GetHostOSType() {
    return "iOS";
}

/// The business type, or room scene, that has hosts of its own.
constexpr int realTimeVideoBizType = 2;

struct AppCredentials {
    /// Nothing for a sign of fewer than 32 bytes.
    static std::optional<AppCredentials> FromSign(std::uint32_t appID, const stream& sign);

    std::uint32_t appID = 0;
    stream sign;
    strutf8 secret;  ///< The hex of the sign after its first 16 bytes.
};

/// Who a request is from. Each layer takes a copy from its own settings.
struct RequestSender {
    AppCredentials app;
    std::uint32_t version = 0;
    std::optional<int> bizType;  ///< Only the room layer sends one.
};

/// Empty without a sign.
std::string CalcHttpRequestSignature(std::int64_t time, std::uint32_t appID, std::string_view appSign);

void KeluAddCommonFiled(JsonObject& document, const RequestSender& sender,
                        std::optional<std::string_view> sessionSecret, std::uint32_t seq);

/// `seq` is a fresh number of the layer's counter.
std::string GetUserAgent(std::uint32_t appID, std::uint32_t seq);

enum class EnvelopeForm {
    form,  ///< s=<hex>
    json,  ///< {"s":"<hex>"}
    hex,   ///< The value alone, for a part of a multipart body.
};

/// Empty, with a line in the log, when the setting "framework.envelopeKey" is no key.
/// `logLabel` precedes the logged document; the room layer's is "[RBuildReqFromJson]".
std::string BuildReqFromJson(const JsonObject& document, EnvelopeForm form = EnvelopeForm::form,
                             std::string_view logLabel = "[BuildReqFromJson]");

}  // namespace kelu
