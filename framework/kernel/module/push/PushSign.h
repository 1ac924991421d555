// The two encrypted records with which a client proves to the push server that it holds the token key.
// Any thread.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KELU::ROOM {

/// A key, a random or a digest.
using Block16 = std::array<char, 16>;

/// The first 16 bytes; nothing if there are fewer.
std::optional<Block16> ToBlock16(std::string_view bytes);

inline std::string ToBytes(const Block16& block) {
    return {block.begin(), block.end()};
}

/// The service knows the framework's clients by this code on every platform.
constexpr std::uint16_t GetOSPlatform() {
    return 2;
}

static_assert(std::endian::native == std::endian::little, "the records are sent as they lie in memory");

#pragma pack(push, 1)
struct handshake_sign_info {
    std::uint8_t version = 0;
    std::uint32_t appID = 0;
    std::uint64_t userID = 0;
    std::uint32_t seq = 0;  ///< That of the frame's head.
    std::uint16_t platform = GetOSPlatform();
    Block16 clientRandom{};
    std::array<char, 6> reserved{};
    std::uint32_t tickMs = 0;
    std::array<char, 64> padding{};
};

struct login_sign_info {
    std::uint32_t loginFlag = 1;
    std::uint32_t tickMs = 0;
    Block16 clientRandom{};
    Block16 serverRandom{};
};
#pragma pack(pop)

Block16 MakeClientRandom();

/// What login response and logout request carry as "md5_check".
Block16 MakeMd5Check(const Block16& loginRandom, const Block16& serverRandom);

/// Pads with random bytes to whole blocks and chains them through TEA of 16 rounds.
std::string align8b_tea_encrypt(std::string_view input, const Block16& key);

std::string encode_handshake_sign(const Block16& key, const handshake_sign_info& info);
std::string encode_login_sign(const Block16& key, const login_sign_info& info);

}  // namespace KELU::ROOM
