// Byte order and the system's name resolver. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <endian.h>

namespace kelu {

inline std::uint16_t kelunet_hton16(std::uint16_t value) {
    return htobe16(value);
}
inline std::uint32_t kelunet_hton32(std::uint32_t value) {
    return htobe32(value);
}
inline std::uint16_t kelunet_ntoh16(std::uint16_t value) {
    return be16toh(value);
}
inline std::uint32_t kelunet_ntoh32(std::uint32_t value) {
    return be32toh(value);
}

struct HostAddress {
    std::string ip;
    int family = 0;  ///< AF_INET or AF_INET6.

    bool operator==(const HostAddress&) const = default;
};

/// Blocks while the system looks the name up. Empty when nothing resolves.
std::vector<HostAddress> ResolveHost(const std::string& host);

bool IsIPAddress(const std::string& host);

}  // namespace kelu
