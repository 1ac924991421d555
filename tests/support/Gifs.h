// GIF files made for tests and benchmarks: black and white frames whose codes keep each pixel pair apart, so
// that the file is about as large as its pixels say. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace test {

/// A GIF of `frames` frames, black and white in turn, a tenth of a second each, played again `repeats`
/// times (0 for ever), or once without a count. Each frame takes about half a byte a pixel.
inline std::string blinkingGif(int width, int height, int frames, std::optional<int> repeats = 0) {
    std::string gif = "GIF89a";
    const auto add16 = [&gif](int value) { gif += {char(value & 0xFF), char(value >> 8)}; };
    add16(width);
    add16(height);
    gif += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);  // A table of two colours.
    if (repeats) {
        gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        add16(*repeats);
        gif += '\0';
    }
    for (int frame = 0; frame < frames; ++frame) {
        const std::uint32_t colour = frame % 2;
        gif += std::string("\x21\xF9\x04\0\x0A\0\0\0\x2C", 9);
        add16(0);
        add16(0);
        add16(width);
        add16(height);
        gif += std::string("\0\x02", 2);
        // Codes of three bits: a clear code before every two pixels keeps them that wide.
        std::string codes;
        std::uint32_t bits = 0;
        int held = 0;
        const auto put = [&](std::uint32_t code) {
            bits |= code << held;
            for (held += 3; held >= 8; held -= 8, bits >>= 8) {
                codes += char(bits & 0xFF);
            }
        };
        for (int pixel = 0; pixel < width * height; ++pixel) {
            if (pixel % 2 == 0) {
                put(4);
            }
            put(colour);
        }
        put(5);
        codes += char(bits);
        for (std::size_t at = 0; at < codes.size(); at += 255) {
            const std::string block = codes.substr(at, 255);
            gif += char(block.size()) + block;
        }
        gif += '\0';
    }
    return gif + ';';
}

}  // namespace test
