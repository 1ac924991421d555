// Making pictures and telling what they show. All take any pixel format.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/media/PixelBuffer.h"

namespace test {

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;

    /// The largest difference in red, green or blue.
    int distanceTo(const Colour& other) const;
    bool operator==(const Colour&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Colour& colour);

/// Both are BGRA. The quadrants are red, green above blue, white.
platform::PixelBufferPtr makePicture(platform::Size size, Colour colour);
platform::PixelBufferPtr makeQuadrants(platform::Size size);

/// Noise of this amplitude takes any bitrate that an encoder is given, and gives its rate control no rest.
constexpr int faintNoiseAmplitude = 32;

/// Noise of `amplitude` (1 to 256) around the middle of every byte of every plane, another for each seed.
void fillWithNoise(platform::PixelBuffer& picture, int amplitude, unsigned seed);

/// The pixel at these shares (0 to 1) of the width and the height.
Colour colourAt(const platform::PixelBuffer& picture, double across, double down);

/// The colours in the middle of the four quadrants, in reading order: R, G, B, W, K (black), or ? for any
/// other. Upright quadrants read "RGBW", mirrored ones "GRWB", and turned clockwise "BRWG".
std::string quadrantsOf(const platform::PixelBuffer& picture);

/// The mean difference (0 to 255) over red, green and blue; `second` is stretched to the size of `first`.
double meanDifference(const platform::PixelBuffer& first, const platform::PixelBuffer& second);

double meanBrightness(const platform::PixelBuffer& picture);

void savePng(const platform::PixelBuffer& picture, const std::filesystem::path& file);

}  // namespace test

namespace platform {

/// For GoogleTest's messages.
inline std::ostream& operator<<(std::ostream& stream, const Size& size) {
    return stream << size.width << 'x' << size.height;
}

}  // namespace platform
