/*
 * Marks the pixels close to the ink, gathers the luminance of the other pixels near them, and sets
 * the median of those against the ink's own luminance. Both public functions end in the same
 * ratio, so their results share one scale.
 */
#include "tests/support/ui/Contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace test {
namespace {

/// How far a pixel's channels may lie from the ink's and still count as a stroke: the smoothed edge does not.
constexpr int inkTolerance = 40;
constexpr int ringWidth = 2;

double linear(int channel) {
    // Undoes the sRGB curve, which is a straight line near black: 10 becomes 0.039 and is just
    // divided, while 255 becomes 1 and goes through the power.
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double ratioOf(double one, double other) {
    // Taking the larger on top makes the order of the arguments irrelevant. For white and black it
    // is 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

bool isInk(QRgb pixel, const QColor& ink) {
    return std::abs(qRed(pixel) - ink.red()) <= inkTolerance &&
           std::abs(qGreen(pixel) - ink.green()) <= inkTolerance &&
           std::abs(qBlue(pixel) - ink.blue()) <= inkTolerance;
}

}  // namespace

double contrastRatio(const QColor& one, const QColor& other) {
    return ratioOf(luminance(one), luminance(other));
}

std::optional<double> textContrast(const QImage& image, const QColor& ink) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    std::vector<bool> stroke(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            stroke[static_cast<std::size_t>(y * width + x)] = isInk(pixels.pixel(x, y), ink);
        }
    }
    const auto isStroke = [&](int x, int y) {
        // The bounds are checked first, since the search below asks for points beyond the image's
        // edges.
        return x >= 0 && y >= 0 && x < width && y < height && stroke[static_cast<std::size_t>(y * width + x)];
    };
    std::vector<double> ring;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool isNear = false;
            // A stroke pixel fails this condition at once and so stays out of the ring. For
            // another pixel the search of the 5 by 5 square around it ends at the first stroke.
            for (int dy = -ringWidth; dy <= ringWidth && !isNear && !isStroke(x, y); ++dy) {
                for (int dx = -ringWidth; dx <= ringWidth && !isNear; ++dx) {
                    isNear = isStroke(x + dx, y + dy);
                }
            }
            if (isNear) {
                ring.push_back(luminance(pixels.pixelColor(x, y)));
            }
        }
    }
    if (ring.empty()) {
        return std::nullopt;
    }
    // Of an even count this is the upper of the two middle values, such as index 2 of 4.
    const auto middle = ring.begin() + static_cast<std::ptrdiff_t>(ring.size() / 2);
    std::nth_element(ring.begin(), middle, ring.end());
    return ratioOf(luminance(ink), *middle);
}

}  // namespace test
