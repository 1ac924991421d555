#include <cstdint>

#include "framework/ve/engine/transport/Amf0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto values = AVE::readAmf0({reinterpret_cast<const char*>(data), size})) {
        AVE::writeAmf0(*values);
    }
    return 0;
}
