// A reply of the stream service, with the one code that the layer hands up for it. A plain value.
#pragma once

#include <cstdint>
#include <string>

#include "framework/xplatform/common/Json.h"
#include "framework/xplatform/net/HttpResult.h"

namespace KELU::AV {

struct StreamReply {
    static constexpr std::uint32_t noResponseError = 4294967295;

    /// An empty body is a success without data; one that is no JSON object is noResponseError.
    explicit StreamReply(const kelu::HttpResult& result);

    kelu::CKeluJson data() const { return json["data"]; }
    /// For the console.
    const char* codeText() const;

    std::uint32_t code = 0;  ///< The request's error, else the service's code.
    std::string message;
    kelu::CKeluJson json;  ///< Invalid unless the service has answered.
};

}  // namespace KELU::AV
