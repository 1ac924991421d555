/*
 * openSign() decrypts a sign as chained TEA blocks and strips its padding; the checks then read
 * the record at fixed little-endian offsets. checkHandshake() must succeed first, as it keeps the
 * key and the random bytes that checkLogin() needs. A good login leaves an MD5 digest, and a
 * failed check changes no stored state.
 */
#include "standins/room/PushLogin.h"

#include <array>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace standins {
namespace {

using Block = std::array<std::uint32_t, 2>;

constexpr std::size_t randomSize = 16;
constexpr std::size_t handshakeRecordSize = 109;
constexpr std::size_t loginRecordSize = 40;
constexpr std::uint64_t clientPlatform = 2;

std::uint32_t bigEndianWord(const std::string& bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (const unsigned char byte : bytes.substr(at, 4)) {
        word = word << 8 | byte;
    }
    return word;
}

// Goes from the highest byte down: 02 01 gives 1, then 1 * 256 + 2 = 258. The index is not
// checked, so callers compare the record's size first.
std::uint64_t littleEndian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    while (width-- > 0) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + width]);
    }
    return value;
}

// Undoes sixteen rounds in reverse: sum starts at its last value, modulo 2^32, and z is restored
// before y.
Block teaDecrypt(Block block, const std::string& key) {
    const auto k = [&](std::size_t index) { return bigEndianWord(key, 4 * index); };
    auto& [y, z] = block;
    for (std::uint32_t round = 16; round > 0; --round) {
        const std::uint32_t sum = round * 0x9E3779B9U;
        z -= ((y << 4) + k(2)) ^ (y + sum) ^ ((y >> 5) + k(3));
        y -= ((z << 4) + k(0)) ^ (z + sum) ^ ((z >> 5) + k(1));
    }
    return block;
}

}  // namespace

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count));
    return bytes;
}

std::optional<std::string> openSign(const std::string& sign, const std::string& key) {
    if (sign.size() < 16 || sign.size() % 8 != 0 || key.size() < 16) {
        return std::nullopt;
    }
    std::string plain;
    Block previousCipher{};
    Block mixed{};
    for (std::size_t at = 0; at < sign.size(); at += 8) {
        const Block cipher{bigEndianWord(sign, at), bigEndianWord(sign, at + 4)};
        // Both chains start at zero. Each block feeds its decrypted value into the next, so a
        // wrong key also spoils the zeros expected at the end.
        mixed = teaDecrypt({cipher[0] ^ mixed[0], cipher[1] ^ mixed[1]}, key);
        for (const std::uint32_t word : {mixed[0] ^ previousCipher[0], mixed[1] ^ previousCipher[1]}) {
            for (const int shift : {24, 16, 8, 0}) {
                plain += static_cast<char>(word >> shift);
            }
        }
        previousCipher = cipher;
    }
    // One byte that counts the padding, the padding, two bytes of salt, the record, seven zeros.
    const std::string zeros(7, '\0');
    // The low three bits give the padding, 0 to 7. In a 120-byte sign with padding 1 the record
    // starts at 4 and has 120 - 7 - 4 = 109 bytes, as a handshake's must.
    const std::size_t start = 1 + (plain[0] & 7) + 2;
    // Padding 7 in a 16-byte sign would need 10 + 7 = 17 bytes, and the length below would wrap
    // around.
    if (!plain.ends_with(zeros) || start + zeros.size() > plain.size()) {
        return std::nullopt;
    }
    return plain.substr(start, plain.size() - zeros.size() - start);
}

bool PushLogin::checkHandshake(const std::string& sign, const std::string& key, std::uint32_t appId,
                               std::uint64_t userId, std::uint32_t seq) {
    const auto record = openSign(sign, key).value_or("");
    if (record.size() != handshakeRecordSize || littleEndian(record, 1, 4) != appId ||
        littleEndian(record, 5, 8) != userId || littleEndian(record, 13, 4) != seq ||
        littleEndian(record, 17, 2) != clientPlatform) {
        return false;
    }
    key_ = key;
    handshakeRandom_ = record.substr(19, randomSize);
    return true;
}

bool PushLogin::checkLogin(const std::string& sign, std::uint32_t flag, std::uint64_t tick,
                           const std::string& handshakeRandom) {
    // Before a good handshake key_ is empty, which openSign() refuses for its length.
    const auto record = openSign(sign, key_).value_or("");
    if (record.size() != loginRecordSize || flag != 1 || littleEndian(record, 0, 4) != flag ||
        littleEndian(record, 4, 4) != tick || record.substr(24) != serverRandom_ ||
        handshakeRandom != handshakeRandom_) {
        return false;
    }
    // Bytes 8 to 39: sixteen that the record brings, then the sixteen just matched with
    // serverRandom_.
    const auto randoms = record.substr(8);
    md5Check_.resize(16);
    EVP_Digest(randoms.data(), randoms.size(), reinterpret_cast<unsigned char*>(md5Check_.data()), nullptr,
               EVP_md5(), nullptr);
    return true;
}

}  // namespace standins
