#include "framework/kernel/module/push/PushSign.h"

#include <algorithm>
#include <cstring>
#include <random>

#include <endian.h>

#include "platform/core/Encoding.h"

namespace KELU::ROOM {
namespace {

static_assert(sizeof(handshake_sign_info) == 109 && sizeof(login_sign_info) == 40);

constexpr std::size_t blockBytes = 8;
constexpr std::size_t saltBytes = 2;
constexpr std::size_t trailingZeros = 7;
constexpr int teaRounds = 16;
constexpr std::uint32_t teaDelta = 0x9E3779B9;

std::string randomBytes(std::size_t count) {
    std::random_device source;
    std::string bytes(count, '\0');
    std::ranges::generate(bytes, [&] { return static_cast<char>(source()); });
    return bytes;
}

std::uint64_t teaEncrypt(std::uint64_t block, const std::array<std::uint32_t, 4>& key) {
    auto y = static_cast<std::uint32_t>(block >> 32);
    auto z = static_cast<std::uint32_t>(block);
    std::uint32_t sum = 0;
    for (int round = 0; round < teaRounds; ++round) {
        sum += teaDelta;
        y += ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
        z += ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
    }
    return std::uint64_t{y} << 32 | z;
}

// The low three bits of the first byte tell how many bytes of padding follow it.
std::string padded(std::string_view input) {
    const std::size_t unpadded = 1 + saltBytes + input.size() + trailingZeros;
    const std::size_t pad = (blockBytes - unpadded % blockBytes) % blockBytes;
    auto plain = randomBytes(1 + pad + saltBytes);
    plain[0] = static_cast<char>((plain[0] & 0xF8) | pad);
    return plain.append(input).append(trailingZeros, '\0');
}

template <typename Record>
std::string_view bytesOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

}  // namespace

std::optional<Block16> ToBlock16(std::string_view bytes) {
    Block16 block;
    return bytes.copy(block.data(), block.size()) == block.size() ? std::optional(block) : std::nullopt;
}

Block16 MakeClientRandom() {
    return *ToBlock16(randomBytes(sizeof(Block16)));
}

Block16 MakeMd5Check(const Block16& loginRandom, const Block16& serverRandom) {
    return *ToBlock16(platform::md5(ToBytes(loginRandom) + ToBytes(serverRandom)));
}

std::string align8b_tea_encrypt(std::string_view input, const Block16& key) {
    auto keyWords = std::bit_cast<std::array<std::uint32_t, 4>>(key);
    for (auto& word : keyWords) {
        word = be32toh(word);
    }
    auto bytes = padded(input);
    std::uint64_t lastMixed = 0;
    std::uint64_t cipher = 0;
    for (std::size_t at = 0; at < bytes.size(); at += blockBytes) {
        std::uint64_t block = 0;
        std::memcpy(&block, &bytes[at], blockBytes);
        const std::uint64_t mixed = be64toh(block) ^ cipher;
        cipher = teaEncrypt(mixed, keyWords) ^ lastMixed;
        lastMixed = mixed;
        block = htobe64(cipher);
        std::memcpy(&bytes[at], &block, blockBytes);
    }
    return bytes;
}

std::string encode_handshake_sign(const Block16& key, const handshake_sign_info& info) {
    return align8b_tea_encrypt(bytesOf(info), key);
}

std::string encode_login_sign(const Block16& key, const login_sign_info& info) {
    return align8b_tea_encrypt(bytesOf(info), key);
}

}  // namespace KELU::ROOM
