#include "standins/service/ServiceCall.h"

#include <charconv>
#include <memory>

#include <openssl/evp.h>

namespace standins {
namespace {

using Bytes = std::vector<unsigned char>;
using nlohmann::json;

constexpr std::size_t blockBytes = 16;

std::string toHex(const auto& bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += {digits[byte / 16], digits[byte % 16]};
    }
    return hex;
}

/// Empty unless the text is whole blocks in lower-case hex.
Bytes cipherBytes(const std::string& hex) {
    if (hex.size() % (2 * blockBytes) != 0 || hex.find_first_not_of("0123456789abcdef") != hex.npos) {
        return {};
    }
    Bytes bytes(hex.size() / 2);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        std::from_chars(hex.data() + 2 * index, hex.data() + 2 * index + 2, bytes[index], 16);
    }
    return bytes;
}

std::string decrypt(Bytes bytes, const std::string& keyText) {
    const Bytes key(keyText.begin(), keyText.end());
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> aes(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
    int length = 0;
    if (bytes.empty() || key.size() != blockBytes ||
        !EVP_DecryptInit(aes.get(), EVP_aes_128_cbc(), key.data(), key.data()) ||
        !EVP_CIPHER_CTX_set_padding(aes.get(), 0) ||
        !EVP_DecryptUpdate(aes.get(), bytes.data(), &length, bytes.data(), static_cast<int>(bytes.size()))) {
        return {};
    }
    std::string text(bytes.begin(), bytes.end());
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::string envelopeOf(const HttpRequest& request) {
    for (const FormPart& part : request.parts) {
        if (part.name == "s") {
            return part.content;
        }
    }
    if (request.header("content-type").starts_with("application/json")) {
        const json wrapper = json::parse(request.body, nullptr, false);
        return wrapper.contains("s") && wrapper["s"].is_string() ? wrapper["s"].get<std::string>() : "";
    }
    return request.body.starts_with("s=") ? request.body.substr(2) : "";
}

}  // namespace

ServiceCall ServiceCall::open(const HttpRequest& request, const std::string& envelopeKey) {
    ServiceCall call{request, decrypt(cipherBytes(envelopeOf(request)), envelopeKey)};
    const auto noteKey = [&call](int depth, json::parse_event_t event, const json& parsed) {
        if (depth == 1 && event == json::parse_event_t::key) {
            call.keys.push_back(parsed);
        }
        return true;
    };
    if (json body = json::parse(call.text, noteKey, false); body.is_object()) {
        call.body = std::move(body);
    }
    return call;
}

std::string requestSignature(std::uint32_t appId, std::int64_t timestamp, std::string_view sign) {
    const auto text = std::to_string(appId) + std::to_string(timestamp) + toHex(sign.substr(0, blockBytes));
    Bytes digest(blockBytes);
    EVP_Digest(text.data(), text.size(), digest.data(), nullptr, EVP_md5(), nullptr);
    return toHex(digest);
}

std::string appSecret(std::string_view sign) {
    return toHex(sign.substr(std::min(blockBytes, sign.size())));
}

}  // namespace standins
