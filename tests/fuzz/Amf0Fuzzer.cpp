// The framework's reader of AMF0 values, and the publisher's, which decides what librtmp may read. Where both
// read the same bytes whole, they must find the same levels; and what the framework writes, the publisher's
// reads whole, unless librtmp would stop short in it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/LiveKit/Publish/Amf0Nesting.h"
#include "framework/ve/engine/transport/Amf0.h"

namespace {

constexpr std::size_t levelLimit = 1024;
using Fault = kx::Amf0Reading::Fault;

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

/// Whether a reading that the framework's found `deepest` levels in agrees with it.
bool agrees(const kx::Amf0Reading& reading, std::size_t deepest) {
    return reading.fault == Fault::tooDeep ? deepest > levelLimit : reading.levels == deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kx::Amf0Reading reading = kx::readAmf0(bytes, levelLimit);
    if (const auto values = AVE::readAmf0(bytes)) {
        std::size_t deepest = 0;
        for (const AVE::Amf0Value& value : *values) {
            deepest = std::max(deepest, levelsOf(value));
        }
        // Where a number among the outermost values begins with the bytes 0 and 9, librtmp takes it for the
        // end of an object and stops; the publisher's reader refuses it for that.
        const kx::Amf0Reading rewritten = kx::readAmf0(AVE::writeAmf0(*values), levelLimit);
        const bool isRewrittenWhole = rewritten.fault == Fault::none || rewritten.fault == Fault::tooDeep;
        if ((reading.fault == Fault::none && !agrees(reading, deepest)) ||
            (isRewrittenWhole && !agrees(rewritten, deepest)) ||
            (!isRewrittenWhole && rewritten.fault != Fault::strayEnd)) {
            std::abort();
        }
    }
    return 0;
}
