/*
 * Paints test pictures and measures what a picture shows. Whatever the input format, it is first
 * converted to BGRA by packedBgra(), so the measurements deal with one byte order: blue, green,
 * red, alpha. The same colour table serves to paint quadrants and to name them again, which keeps
 * makeQuadrants() and quadrantsOf() in agreement.
 */
#include "tests/support/media/Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

#include "platform/media/PixelConversion.h"
#include "platform/storage/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"

namespace test {
namespace {

using platform::PixelBuffer;
using platform::PixelBufferPtr;
using platform::PixelFormat;
using platform::Size;

constexpr int bytesPerPixel = 4;
// Room for two rounds of lossy coding, but not for a wrong colour matrix or range.
constexpr int colourTolerance = 20;
// The order matters: makeQuadrants() uses the first four as top left, top right, bottom left and
// bottom right. Black is there only to be recognised.
constexpr std::pair<char, Colour> namedColours[] = {
    {'R', {255, 0, 0}}, {'G', {0, 255, 0}}, {'B', {0, 0, 255}}, {'W', {255, 255, 255}}, {'K', {0, 0, 0}}};

// The copy takes on `size`, which may differ from the picture's own; meanDifference() uses this to
// compare pictures of unequal size.
PixelBufferPtr packedBgra(const PixelBuffer& picture, Size size) {
    PixelBufferPtr copy = PixelBuffer::create(PixelFormat::bgra, size);
    platform::copyPixels(picture, *copy);
    return copy;
}

template <typename ColourOf>
PixelBufferPtr paint(Size size, ColourOf colourOf) {
    PixelBufferPtr picture = PixelBuffer::create(PixelFormat::bgra, size);
    // The pointer runs on from row to row without regard to the stride, so this relies on a new
    // BGRA picture having no padding.
    std::uint8_t* next = picture->data();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const Colour colour = colourOf(x, y);
            for (const int level : {colour.blue, colour.green, colour.red, colour.alpha}) {
                *next++ = static_cast<std::uint8_t>(level);
            }
        }
    }
    return picture;
}

}  // namespace

// Alpha is left out, so colours that differ only in opacity are at distance 0.
int Colour::distanceTo(const Colour& other) const {
    return std::max({std::abs(red - other.red), std::abs(green - other.green), std::abs(blue - other.blue)});
}

std::ostream& operator<<(std::ostream& stream, const Colour& colour) {
    return stream << "rgba(" << colour.red << ", " << colour.green << ", " << colour.blue << ", "
                  << colour.alpha << ')';
}

PixelBufferPtr makePicture(Size size, Colour colour) {
    return paint(size, [&](int, int) { return colour; });
}

PixelBufferPtr makeQuadrants(Size size) {
    return paint(size, [&](int x, int y) {
        // Each division must come before the next step, as it yields 0 or 1. In 640 x 360, the
        // point (400, 100) gives 0 * 2 + 1, which is green; from y = 180 on, the row part is 2.
        return namedColours[2 * y / size.height * 2 + 2 * x / size.width].second;
    });
}

void fillWithNoise(PixelBuffer& picture, int amplitude, unsigned seed) {
    std::mt19937 random(seed);
    for (int plane = 0; plane < picture.planeCount(); ++plane) {
        std::generate_n(picture.data(plane), picture.stride(plane) * picture.rowCount(plane), [&] {
            // An amplitude of 32 gives 112 to 143, and 256 gives 0 to 255. It must not be 0, as it
            // is the divisor. The same seed repeats the same noise.
            return static_cast<std::uint8_t>(128 - amplitude / 2 + static_cast<int>(random() % amplitude));
        });
    }
}

Colour colourAt(const PixelBuffer& picture, double across, double down) {
    if (picture.format() != PixelFormat::bgra) {
        return colourAt(*packedBgra(picture, picture.size()), across, down);
    }
    // A share of 1 would fall just outside: 1.0 of 640 is column 640, which is held to 639.
    const int x = std::min(static_cast<int>(across * picture.width()), picture.width() - 1);
    const int y = std::min(static_cast<int>(down * picture.height()), picture.height() - 1);
    const std::uint8_t* const pixel = picture.data() + y * picture.stride() + x * bytesPerPixel;
    return {pixel[2], pixel[1], pixel[0], pixel[3]};
}

std::string quadrantsOf(const PixelBuffer& picture) {
    std::string names;
    for (const double down : {0.25, 0.75}) {
        for (const double across : {0.25, 0.75}) {
            const Colour seen = colourAt(picture, across, down);
            const auto* const named = std::ranges::find_if(namedColours, [&](const auto& entry) {
                // The worst channel decides: (18, 240, 5) is 18 from green and reads G, while (25,
                // 255, 0) is 25 away and reads ?.
                return seen.distanceTo(entry.second) <= colourTolerance;
            });
            names += named == std::end(namedColours) ? '?' : named->first;
        }
    }
    return names;
}

double meanDifference(const PixelBuffer& first, const PixelBuffer& second) {
    const PixelBufferPtr left = packedBgra(first, first.size());
    const PixelBufferPtr right = packedBgra(second, first.size());
    const std::size_t byteCount = left->byteCount();
    std::int64_t sum = 0;
    for (std::size_t index = 0; index < byteCount; ++index) {
        const bool isAlpha = index % bytesPerPixel == 3;
        sum += isAlpha ? 0 : std::abs(left->data()[index] - right->data()[index]);
    }
    // Divides by three channels per pixel, as alpha added nothing. If one of two pixels is black
    // against white, the sum is 765 and the mean 765 / 6 = 127.5.
    return static_cast<double>(sum) / (3.0 * first.width() * first.height());
}

double meanBrightness(const PixelBuffer& picture) {
    // The difference from black is the brightness, so this relies on a new picture being zeroed.
    // The three channels weigh the same.
    return meanDifference(picture, *PixelBuffer::create(PixelFormat::bgra, picture.size()));
}

void savePng(const PixelBuffer& picture, const std::filesystem::path& file) {
    const PixelBufferPtr pixels = packedBgra(picture, picture.size());
    const std::filesystem::path raw = scratchFolder() / "picture.bgra";
    platform::writeFile(raw, {reinterpret_cast<const char*>(pixels->data()), pixels->byteCount()});
    // Raw pixels carry no header, so the format and size have to be given ahead of the input.
    runFfmpeg({"-f", "rawvideo", "-pix_fmt", "bgra", "-s",
               std::to_string(picture.width()) + "x" + std::to_string(picture.height()), "-i", raw, file});
}

}  // namespace test
