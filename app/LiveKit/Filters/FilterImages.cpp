#include "app/LiveKit/Filters/FilterImages.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx {
namespace {

struct Colour {
    double red;
    double green;
    double blue;
    double alpha = 1;
};

/// A curve of this many values, in a top row and a bottom row.
constexpr platform::Size curveSize{256, 2};
constexpr platform::Size maskSize{128, 128};
constexpr int lookupTileSide = 64;
constexpr int lookupTilesPerRow = 8;
constexpr int lookupSide = lookupTileSide * lookupTilesPerRow;

/// Raises the middle tones, or lowers them by a negative amount. Black and white stay.
double lifted(double value, double amount) {
    return value + 4 * amount * value * (1 - value);
}

/// Steepens the middle tones.
double contrasted(double value, double amount) {
    return std::lerp(value, value * value * (3 - 2 * value), amount);
}

/// 1 at a point, falling to 0 at `reach` from it.
double glow(double x, double y, double atX, double atY, double reach) {
    return contrasted(std::max(0.0, 1 - std::hypot(x - atX, y - atY) / reach), 1);
}

Colour grey(double value) {
    return {value, value, value};
}

// Each painter gets its pixel's place, from 0 to 1 across and down.

Colour sunsetCurve(double x, double /*y*/) {
    return {lifted(x, 0.14), lifted(x, 0.01), 0.85 * lifted(x, -0.08), contrasted(x, 0.25)};
}

/// Where the sunset darkens: towards the corners.
Colour sunsetShade(double x, double y) {
    return grey(0.7 * (1 - glow(x, y, 0.5, 0.45, 1.1)));
}

/// Where its colours are strongest: around a sun at the top right.
Colour sunsetLight(double x, double y) {
    return grey(0.6 + 0.4 * glow(x, y, 0.85, 0.1, 1.2));
}

Colour whitecatCurve(double x, double y) {
    return y < 0.5 ? Colour{lifted(x, 0.04), lifted(x, 0.03), lifted(x, 0.06)}
                   : Colour{lifted(x, 0.07), contrasted(x, 0.15), x};
}

Colour healthyMask(double x, double y) {
    const double light = glow(x, y, 0.5, 0.45, 1);
    return {0.75 + 0.25 * light, 0.55 + 0.35 * light, 0.5 + 0.35 * light};
}

Colour coolCurve(double x, double /*y*/) {
    return {0.9 * lifted(x, -0.14), lifted(x, 0.03), 0.08 + 0.92 * lifted(x, 0.18), contrasted(x, 0.1)};
}

Colour everblackCurve(double x, double /*y*/) {
    return grey(contrasted(x, 0.45));
}

/// Pastel: bright, with violet shadows and turquoise lights.
Colour fairyTaleTable(double x, double y) {
    const auto [column, red] = std::div(static_cast<int>(std::lround(x * (lookupSide - 1))), lookupTileSide);
    const auto [row, green] = std::div(static_cast<int>(std::lround(y * (lookupSide - 1))), lookupTileSide);
    constexpr double last = lookupTileSide - 1;
    const int blue = row * lookupTilesPerRow + column;
    return {0.14 + 0.8 * lifted(red / last, 0.07), 0.05 + 0.95 * lifted(green / last, 0.07),
            0.22 + 0.78 * lifted(blue / last, 0.1)};
}

/// Slanting streaks on a dark sky.
Colour rain(double x, double y) {
    const double lane = std::floor((x + 0.2 * y) * 96);
    const double phase = std::sin(lane * 12.9898) * 43758.5453;
    const double streak = std::pow(std::max(0.0, std::sin(y * 14 + phase)), 12);
    return {0.15 + 0.7 * streak, 0.2 + 0.7 * streak, 0.3 + 0.7 * streak};
}

struct Painting {
    std::string_view name;
    platform::Size size;
    Colour (*painter)(double x, double y);
};

constexpr std::array<Painting, 9> paintings{{
    {"curve_sunset.png", curveSize, sunsetCurve},
    {"mask_sunset1.jpg", maskSize, sunsetShade},
    {"mask_sunset2.jpg", maskSize, sunsetLight},
    {"curve_whitecat.png", curveSize, whitecatCurve},
    {"mask_healthy1.jpg", maskSize, healthyMask},
    {"curve_cool.png", curveSize, coolCurve},
    {"curve_everblack.png", curveSize, everblackCurve},
    {"fairy_tale.png", {lookupSide, lookupSide}, fairyTaleTable},
    {"rainBlend", {384, 384}, rain},
}};

}  // namespace

platform::PixelBufferPtr filterImage(std::string_view name) {
    const auto painting = std::ranges::find(paintings, name, &Painting::name);
    if (painting == paintings.end()) {
        return nullptr;
    }
    const auto [width, height] = painting->size;
    platform::PixelBufferPtr picture =
        platform::PixelBuffer::create(platform::PixelFormat::bgra, painting->size);
    std::uint8_t* byte = picture->data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = painting->painter(x / (width - 1.0), y / (height - 1.0));
            for (const double channel : {colour.blue, colour.green, colour.red, colour.alpha}) {
                *byte++ = static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * UINT8_MAX));
            }
        }
    }
    return picture;
}

}  // namespace kx
