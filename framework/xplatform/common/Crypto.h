// The cipher and the hash that the service speaks. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelu {

/// AES in CBC mode with a key of 16, 24 or 32 bytes; any other key gives an empty result. An `iv` that is
/// not 16 bytes long counts as zeros.
class CKeluCrypto {
public:
    static constexpr std::size_t blockBytes = 16;

    /// Pads with spaces to whole blocks.
    static std::string AESEnc(std::string plain, std::string_view key, std::string_view iv);
    /// The padding stays. Empty unless `cipher` is whole blocks.
    static std::string AESDec(std::string_view cipher, std::string_view key, std::string_view iv);
};

/// The 64-bit variant of MurmurHash2.
std::uint64_t MurmurHash64A(std::string_view bytes, std::uint32_t seed);

}  // namespace kelu
