/*
 * Seals and opens a secret within one buffer that holds nonce, text and tag side by side, and
 * carries it as Base64 outside. Both directions share one transformation, which fetches the
 * installation's key for each call, so a key that cannot be had makes either of them return
 * nothing.
 */
#include "platform/storage/Secrets.h"

#include <mutex>

#include <openssl/evp.h>

#include "platform/core/Encoding.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace platform {
namespace {

// A sealed secret is the nonce, the cipher text and the tag.
constexpr std::size_t keyBytes = 32;
constexpr std::size_t nonceBytes = 12;
constexpr std::size_t tagBytes = 16;

enum class Direction { open, seal };

std::optional<std::string> installationKey() {
    // Two threads at the first use could otherwise each make a key, and what was sealed under the
    // overwritten one could not be opened again.
    static std::mutex creating;
    const std::lock_guard lock(creating);
    const auto file = folders::config() / "installation.key";
    if (auto key = readFile(file); key && key->size() == keyBytes) {
        return key;
    }
    std::string key = randomBytes(keyBytes);
    return writeFile(file, key) ? std::optional(key) : std::nullopt;
}

/// Transforms `box` in place: writes its tag when sealing, checks it when opening.
bool transform(Direction direction, std::string& box) {
    const auto key = installationKey();
    const UniqueHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> cipher(EVP_CIPHER_CTX_new());
    if (!key || !cipher) {
        return false;
    }
    // A secret of 5 bytes makes a box of 33: the nonce at 0, the text at 12, the tag at 17. The
    // box must hold at least 28 bytes, or these pointers leave it.
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    auto* text = nonce + nonceBytes;
    auto* tag = nonce + box.size() - tagBytes;
    const bool sealing = direction == Direction::seal;
    int written = 0;
    // When opening, the tag must be set before the final step, which compares it; when sealing, it
    // exists only after that step. GCM's final step puts out no text, so the tag passed as its
    // output stays intact.
    return EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr,
                             reinterpret_cast<const unsigned char*>(key->data()), nonce, sealing) == 1 &&
           EVP_CipherUpdate(cipher.get(), text, &written, text, static_cast<int>(tag - text)) == 1 &&
           (sealing || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag) == 1) &&
           EVP_CipherFinal_ex(cipher.get(), tag, &written) == 1 &&
           (!sealing || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag) == 1);
}

}  // namespace

std::optional<std::string> sealSecret(std::string_view secret) {
    // GCM must not meet the same nonce twice under one key, so each call asks for new bytes.
    std::string box = randomBytes(nonceBytes).append(secret).append(tagBytes, '\0');
    return transform(Direction::seal, box) ? std::optional(toBase64(box)) : std::nullopt;
}

std::optional<std::string> openSecret(std::string_view sealed) {
    auto box = fromBase64(sealed);
    if (!box || box->size() < nonceBytes + tagBytes || !transform(Direction::open, *box)) {
        return std::nullopt;
    }
    return box->substr(nonceBytes, box->size() - nonceBytes - tagBytes);
}

}  // namespace platform
