/*
 * Converts bytes to and from hex and Base64, and wraps OpenSSL's digest and random generator. The
 * decoders return nothing for malformed text, and empty text decodes to an empty string.
 */
#include "platform/core/Encoding.h"

#include <charconv>
#include <cstdlib>

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rand.h>

namespace platform {
namespace {

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* writable(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace

std::string toHex(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The unsigned type matters: a negative char shifted right would give a negative index.
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::optional<std::string> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* pair = text.data() + 2 * i;
        // Parsing must use up both characters. "4g" stops after the 4 and is refused, as are signs
        // and a 0x prefix; upper case passes.
        if (std::from_chars(pair, pair + 2, writable(bytes)[i], 16).ptr != pair + 2) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::string toBase64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte. Four bytes of input
    // take 9 here, and the resize leaves 8.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    text.resize(EVP_EncodeBlock(writable(text), bytesOf(bytes), static_cast<int>(bytes.size())));
    return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // If there is nothing but '=', npos + 1 wraps to 0 and digits is empty.
    const std::string_view digits = text.substr(0, text.find_last_not_of('=') + 1);
    const std::size_t padding = text.size() - digits.size();
    // Checked here because EVP_DecodeBlock skips surrounding white space and does not report
    // padding.
    if (text.size() % 4 != 0 || padding > 2 || digits.find_first_not_of(alphabet) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    EVP_DecodeBlock(writable(bytes), bytesOf(text), static_cast<int>(text.size()));
    // Padding is decoded as zero bytes, which are cut off here: "TQ==" gives 3 bytes, of which 1
    // stays.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

std::string md5(std::string_view bytes) {
    std::string digest(MD5_DIGEST_LENGTH, '\0');
    EVP_Digest(bytes.data(), bytes.size(), writable(digest), nullptr, EVP_md5(), nullptr);
    return digest;
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(writable(bytes), static_cast<int>(count)) != 1) {
        std::abort();  // Going on would hand out a key of zeros.
    }
    return bytes;
}

}  // namespace platform
