#include "standins/api/Picture.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <openssl/evp.h>
#include <zlib.h>

namespace standins {
namespace {

using Colour = std::array<double, 3>;

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string pngChunk(const std::string& type, const std::string& content) {
    const std::string checked = type + content;
    return bigEndian(content.size()) + checked + bigEndian(crc32_z(0, bytesOf(checked), checked.size()));
}

std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string result(size, '\0');
    compress2(bytesOf(result), &size, bytesOf(bytes), bytes.size(), Z_BEST_SPEED);
    result.resize(size);
    return result;
}

/// `x` and `y` run from 0 to 1.
Colour sceneAt(double x, double y, unsigned seed) {
    constexpr std::array<Colour, 4> skies{{{18, 150, 245}, {240, 110, 90}, {130, 90, 220}, {20, 170, 160}}};
    const Colour& sky = skies[seed % skies.size()];
    if (y > 0.78 + 0.05 * std::sin(7 * x + seed)) {
        return {sky[0] * 0.25, sky[1] * 0.25, sky[2] * 0.35};
    }
    if (y > 0.64 + 0.07 * std::cos(5 * x + seed)) {
        return {sky[0] * 0.5, sky[1] * 0.5, sky[2] * 0.6};
    }
    if (std::hypot(x - 0.66, y - 0.36) < 0.13) {
        return {255, 226, 130};
    }
    return {std::lerp(sky[0], 255.0, y), std::lerp(sky[1], 240.0, y), std::lerp(sky[2], 220.0, y)};
}

}  // namespace

Picture paintPicture(int size, unsigned seed) {
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows += '\0';  // The row's filter: none.
        for (int x = 0; x < size; ++x) {
            for (const double channel : sceneAt(1.0 * x / size, 1.0 * y / size, seed)) {
                rows += static_cast<char>(static_cast<int>(channel));
            }
        }
    }
    const std::string eightBitRgb("\x08\x02\0\0\0", 5);
    return {"image/png", "\x89PNG\r\n\x1a\n" +
                             pngChunk("IHDR", bigEndian(size) + bigEndian(size) + eightBitRgb) +
                             pngChunk("IDAT", deflated(rows)) + pngChunk("IEND", "")};
}

std::string encodeBase64(const std::string& bytes) {
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    text.resize(EVP_EncodeBlock(bytesOf(text), bytesOf(bytes), static_cast<int>(bytes.size())));
    return text;
}

std::optional<std::string> decodeBase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    const int size = EVP_DecodeBlock(bytesOf(bytes), bytesOf(text), static_cast<int>(text.size()));
    const int padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    if (size < padding) {
        return std::nullopt;
    }
    return bytes.substr(0, size - padding);
}

}  // namespace standins
