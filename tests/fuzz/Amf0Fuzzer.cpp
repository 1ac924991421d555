// The framework's reader of AMF0 values, and the publisher's count of the levels that an ingest's answer
// opens, which must never find fewer than the values that the reader reads hold.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/LiveKit/Publish/Amf0Nesting.h"
#include "framework/ve/engine/transport/Amf0.h"

namespace {

constexpr std::size_t levelLimit = 1024;

std::size_t levelsOf(const AVE::Amf0Value& value) {
    const auto* members = std::get_if<AVE::Amf0Value::Object>(&value.value);
    if (!members) {
        return 0;
    }
    std::size_t deepest = 0;
    for (const auto& [name, member] : *members) {
        deepest = std::max(deepest, levelsOf(member));
    }
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t counted = kx::amf0NestingLevels(bytes, levelLimit);
    if (const auto values = AVE::readAmf0(bytes)) {
        std::size_t deepest = 0;
        for (const AVE::Amf0Value& value : *values) {
            deepest = std::max(deepest, levelsOf(value));
        }
        const std::string written = AVE::writeAmf0(*values);
        if (counted < deepest || kx::amf0NestingLevels(written, levelLimit) < deepest) {
            std::abort();
        }
    }
    return 0;
}
