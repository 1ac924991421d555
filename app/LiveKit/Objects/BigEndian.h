// Whole numbers of up to 8 bytes, most significant first. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

inline std::string toBigEndian(std::uint64_t value, std::size_t byteCount) {
    std::string bytes(byteCount, '\0');
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte, value >>= 8) {
        *byte = static_cast<char>(value);
    }
    return bytes;
}

constexpr std::uint64_t fromBigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (const char byte : bytes) {
        value = value << 8 | static_cast<unsigned char>(byte);
    }
    return value;
}

}  // namespace kx
