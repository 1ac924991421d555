// How a request ended, and the error codes that say so. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "framework/xplatform/common/Json.h"

namespace kelu {

/// Or-ed with an HTTP status other than 200. Transfer errors, which are libcurl's codes, lie below it.
constexpr std::uint32_t httpStatusErrorBase = 1000000000;
/// The prepare function returned false.
constexpr std::uint32_t httpNotPreparedError = 4294967295;
constexpr std::uint32_t httpTooFrequentError = 4294967294;
/// A reply with status 200 whose body is no JSON object.
constexpr std::uint32_t unreadableReplyError = 4294967293;

struct HttpResult {
    std::uint32_t seq = 0;
    std::string body;
    std::uint32_t error = 0;
    int retryCount = 0;  ///< The attempts before the last.
};

/// Whether the service was not reached at all.
constexpr bool IsTCPConnectionError(std::uint32_t error) {
    return (error != 0 && error < httpStatusErrorBase) || error == httpNotPreparedError;
}

/// A reply of the service, with the one error code that the room layer hands up for it.
struct ServiceReply {
    static constexpr std::uint32_t transportErrorFlag = 0x1000;
    static constexpr std::uint32_t serviceErrorFlag = 0x100000;

    explicit ServiceReply(const HttpResult& result);

    /// Never classify it by a flag: httpStatusErrorBase has the bit of serviceErrorFlag set.
    std::uint32_t error = 0;
    /// The whole body; invalid when the request failed or the body is empty.
    CKeluJson json;
};

}  // namespace kelu
