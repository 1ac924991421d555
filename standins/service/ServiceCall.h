// One request to the framework's service, taken out of its envelope.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/base/HttpServer.h"

namespace standins {

struct ServiceCall {
    /// Reads "s" from a form, a JSON object or a multipart body, and decrypts it.
    static ServiceCall open(const HttpRequest& request, const std::string& envelopeKey);

    HttpRequest http;
    std::string text;               ///< The decrypted JSON as sent, without its padding.
    nlohmann::json body;            ///< An object, or null when the envelope did not open.
    std::vector<std::string> keys;  ///< The members of the body in the order sent, repeats included.
};

/// The "signature" that an app with this sign must send at this "timestamp".
std::string requestSignature(std::uint32_t appId, std::int64_t timestamp, std::string_view sign);
/// The "AppSecret" of an app with this sign.
std::string appSecret(std::string_view sign);

}  // namespace standins
