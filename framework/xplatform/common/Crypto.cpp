/*
 * Encrypts and decrypts with AES through OpenSSL, and hashes bytes to 64 bits. Both directions go
 * through transform, which accepts whole blocks; AESEnc fills up its input first, while AESDec
 * passes its input on unchanged.
 */
#include "framework/xplatform/common/Crypto.h"

#include <openssl/evp.h>

#include "platform/core/UniqueHandle.h"

namespace kelu {
namespace {

const EVP_CIPHER* cipherFor(std::string_view key) {
    switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string transform(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
    static constexpr unsigned char zeros[CKeluCrypto::blockBytes] = {};
    const platform::UniqueHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
    const EVP_CIPHER* cipher = cipherFor(key);
    // With padding off, the output is as long as the input. An empty result stands for a failure
    // as well as for an empty input.
    std::string output(input.size(), '\0');
    int length = 0;
    // The tests run from left to right, so a null context or cipher stops the chain before OpenSSL
    // uses it.
    const bool done = context && cipher != nullptr && input.size() % CKeluCrypto::blockBytes == 0 &&
                      EVP_CipherInit_ex(context.get(), cipher, nullptr, bytesOf(key),
                                        iv.size() == sizeof zeros ? bytesOf(iv) : zeros, encrypt) == 1 &&
                      EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
                      EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()),
                                       &length, bytesOf(input), static_cast<int>(input.size())) == 1;
    return done ? output : std::string();
}

std::uint64_t littleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        // The last byte goes in first, so the bytes 01 02 give 0x0201 on any machine. The cast
        // keeps a byte above 127 from being sign-extended.
        value = value << 8 | static_cast<unsigned char>(*byte);
    }
    return value;
}

}  // namespace

std::string CKeluCrypto::AESEnc(std::string plain, std::string_view key, std::string_view iv) {
    // 20 bytes get 12 spaces; the outer remainder makes 32 bytes get none instead of 16.
    plain.append((blockBytes - plain.size() % blockBytes) % blockBytes, ' ');
    return transform(plain, key, iv, true);
}

std::string CKeluCrypto::AESDec(std::string_view cipher, std::string_view key, std::string_view iv) {
    return transform(cipher, key, iv, false);
}

std::uint64_t MurmurHash64A(std::string_view bytes, std::uint32_t seed) {
    constexpr std::uint64_t multiplier = 0xc6a4a7935bd1e995;
    constexpr std::size_t wordBytes = 8;
    const auto fold = [](std::uint64_t value) { return value ^ (value >> 47); };

    // The length sets apart inputs that differ just by trailing zero bytes, which littleEndian
    // reads as the same number.
    std::uint64_t hash = seed ^ (bytes.size() * multiplier);
    for (; bytes.size() >= wordBytes; bytes.remove_prefix(wordBytes)) {
        const std::uint64_t word = fold(littleEndian(bytes.substr(0, wordBytes)) * multiplier) * multiplier;
        hash = (hash ^ word) * multiplier;
    }
    // Skipped when no bytes are left, since the multiplication would change the hash even for a
    // tail of zero. 20 bytes make two words and a tail of 4.
    if (!bytes.empty()) {
        hash = (hash ^ littleEndian(bytes)) * multiplier;
    }
    return fold(fold(hash) * multiplier);
}

}  // namespace kelu
