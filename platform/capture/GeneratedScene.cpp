/*
 * Draws a moving picture from tables of soft-edged ovals. prepare() paints two sheets for the
 * wanted size, a backdrop and a figure whose sheet is larger by its sway. pictureAt() crops the
 * figure's sheet at an offset that follows two sines of the time, blends it over the backdrop into
 * a pooled picture, and adds eyes for the studio. The sheets stay until another size is asked for,
 * and the first time asked for is the zero of the movement.
 */
#include "platform/capture/GeneratedScene.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <libyuv.h>

#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

constexpr Size defaultSize{1280, 720};
constexpr std::uint32_t opaque = 0xFF000000;

/// Lengths are in units of the picture's shorter side, from its centre, with y downwards.
struct Oval {
    float x, y;
    float radiusX, radiusY;
    std::uint32_t rgb;
    float opacity = 1;
    float blur = 0;  ///< The share of the radius over which it fades out.
};

constexpr std::uint32_t skin = 0xF2C3A2;
constexpr std::uint32_t hair = 0x3A2630;
constexpr std::uint32_t accent = 0x12B7F5;
constexpr std::uint32_t white = 0xFFFFFF;

constexpr Oval studioLights[] = {
    {-0.45f, -0.45f, 0.70f, 0.70f, 0x3D7BFF, 0.55f, 1},
    {0.55f, 0.25f, 0.75f, 0.75f, 0xFF5FA2, 0.50f, 1},
    {-0.34f, -0.62f, 0.08f, 0.08f, 0xFFE2A8, 0.45f, 0.3f},
    {-0.14f, -0.72f, 0.04f, 0.04f, white, 0.35f, 0.3f},
    {0.30f, -0.56f, 0.11f, 0.11f, 0x8FE3FF, 0.25f, 0.3f},
    {0.42f, -0.34f, 0.05f, 0.05f, 0xFFC2E0, 0.40f, 0.3f},
    {-0.42f, -0.20f, 0.05f, 0.05f, 0x8FE3FF, 0.35f, 0.3f},
    {-0.68f, -0.26f, 0.10f, 0.10f, 0xFFE2A8, 0.35f, 0.3f},
    {-0.56f, 0.16f, 0.06f, 0.06f, white, 0.22f, 0.3f},
    {0.66f, -0.12f, 0.09f, 0.09f, 0xFFE2A8, 0.30f, 0.3f},
    {0.76f, 0.26f, 0.05f, 0.05f, white, 0.25f, 0.3f},
    {0.10f, -0.46f, 0.03f, 0.03f, 0xFFE2A8, 0.45f, 0.3f},
};

// Painted from back to front, so the order matters: the first hair oval lies behind the skin, and
// the two later ones cover the top of the face.
constexpr Oval host[] = {
    {0, -0.02f, 0.235f, 0.29f, hair},
    {0, 0.80f, 0.43f, 0.56f, accent},
    {0, 0.25f, 0.125f, 0.085f, 0xEAF8FF},
    {0, 0.20f, 0.075f, 0.105f, 0xE0A988},
    {0, -0.02f, 0.18f, 0.215f, skin},
    {-0.105f, 0.045f, 0.055f, 0.04f, 0xF08A8A, 0.6f, 1},
    {0.105f, 0.045f, 0.055f, 0.04f, 0xF08A8A, 0.6f, 1},
    {0, 0.095f, 0.055f, 0.038f, 0xC8505C},  // The mouth, whose upper half the next one covers.
    {0, 0.072f, 0.062f, 0.030f, skin},
    {0, 0.035f, 0.016f, 0.011f, 0xD99C7C},
    {-0.05f, -0.185f, 0.145f, 0.085f, hair},
    {0.115f, -0.165f, 0.075f, 0.075f, hair},
    {-0.21f, -0.01f, 0.045f, 0.085f, 0xF5F7FA},  // A headset, with its microphone on one side.
    {0.21f, -0.01f, 0.045f, 0.085f, 0xF5F7FA},
    {-0.222f, -0.01f, 0.018f, 0.052f, accent},
    {0.222f, -0.01f, 0.018f, 0.052f, accent},
    {0.205f, 0.10f, 0.008f, 0.05f, 0xF5F7FA},
    {0.16f, 0.145f, 0.052f, 0.008f, 0xF5F7FA},
    {0.105f, 0.145f, 0.022f, 0.017f, 0x2B2F3A},
};

constexpr Oval countryside[] = {
    {0.26f, -0.30f, 0.40f, 0.40f, 0xFFF3C4, 0.8f, 1},
    {0.26f, -0.30f, 0.09f, 0.09f, 0xFFF8DC},
    {-0.33f, -0.40f, 0.16f, 0.04f, white, 0.9f, 0.2f},
    {-0.36f, -0.44f, 0.08f, 0.05f, white, 0.9f, 0.2f},
    {0.62f, -0.08f, 0.18f, 0.04f, white, 0.8f, 0.2f},
    {-0.50f, 0.62f, 0.80f, 0.48f, 0x7FB7C9},
    {0.55f, 0.72f, 0.85f, 0.52f, 0x6CC08B},
    {-0.40f, 0.95f, 0.95f, 0.60f, 0x45A56B},
    {0.50f, 1.20f, 1.00f, 0.62f, 0x2E8757},
    {0.30f, 0.27f, 0.008f, 0.05f, 0x6B4A32},
    {0.30f, 0.19f, 0.045f, 0.07f, 0x2E8757},
};

// The last three ovals share a centre and a height and grow narrower, which leaves upright
// stripes.
constexpr Oval balloon[] = {
    {-0.122f, 0.03f, 0.002f, 0.05f, 0x6B4A32}, {-0.078f, 0.03f, 0.002f, 0.05f, 0x6B4A32},
    {-0.10f, 0.085f, 0.03f, 0.022f, 0x8A5A36}, {-0.10f, -0.15f, 0.14f, 0.165f, 0xF2545B},
    {-0.10f, -0.15f, 0.09f, 0.165f, 0xFFF4E0}, {-0.10f, -0.15f, 0.035f, 0.165f, accent},
};

struct Design {
    std::uint32_t topRgb, bottomRgb;
    std::span<const Oval> backdrop;
    std::span<const Oval> figure;
    // The furthest shift to either side, in the same units as the ovals. At 1280x720 a swayX of
    // 0.035 is 25.2, cut to 25 pixels.
    float swayX, swayY;
};

const Design& designOf(GeneratedScene::Motif motif) {
    static constexpr Design studio{0x1B1F4B, 0x4A2A6B, studioLights, host, 0.035f, 0.01f};
    static constexpr Design landscape{0x4AA8F0, 0xFFF0D8, countryside, balloon, 0.16f, 0.06f};
    return motif == GeneratedScene::Motif::studio ? studio : landscape;
}

// Mixes all four bytes, alpha included. `share` must lie within 0 to 1, or a byte could leave its
// range and spill into the next. From 0 to 255 at 0.5 gives 128, as the added half rounds to the
// nearest.
std::uint32_t mix(std::uint32_t from, std::uint32_t to, float share) {
    std::uint32_t result = 0;
    for (const int shift : {0, 8, 16, 24}) {
        const auto low = static_cast<float>(from >> shift & 0xFF);
        const auto high = static_cast<float>(to >> shift & 0xFF);
        result |= static_cast<std::uint32_t>(low + (high - low) * share + 0.5f) << shift;
    }
    return result;
}

std::uint32_t* rowOf(PixelBuffer& picture, int y) {
    // The stride counts bytes, so the offset is added before the cast. Read as a little-endian
    // number, a BGRA pixel is 0xAARRGGBB, which is how the colours here are written.
    return reinterpret_cast<std::uint32_t*>(picture.data() +
                                            static_cast<std::ptrdiff_t>(y) * picture.stride());
}

float unitOf(Size size) {
    return static_cast<float>(std::min(size.width, size.height));
}

/// On a transparent picture the result has premultiplied alpha.
void paint(PixelBuffer& picture, const Oval& oval, float unit) {
    const float centreX = picture.width() / 2.f + oval.x * unit;
    const float centreY = picture.height() / 2.f + oval.y * unit;
    const float radiusX = oval.radiusX * unit;
    const float radiusY = oval.radiusY * unit;
    // The fade is at least 1.5 pixels wide along the smaller radius, which smooths the rim of
    // sharp ovals. A radius of 6 pixels without blur gives 0.25.
    const float edge = std::max(oval.blur, 1.5f / std::min(radiusX, radiusY));
    // The box is cut to the picture, because many ovals reach over its border.
    const int left = std::max(0, static_cast<int>(centreX - radiusX));
    const int right = std::min(picture.width() - 1, static_cast<int>(centreX + radiusX));
    const int bottom = std::min(picture.height() - 1, static_cast<int>(centreY + radiusY));
    for (int y = std::max(0, static_cast<int>(centreY - radiusY)); y <= bottom; ++y) {
        std::uint32_t* const row = rowOf(picture, y);
        const float down = (y - centreY) / radiusY;
        for (int x = left; x <= right; ++x) {
            const float across = (x - centreX) / radiusX;
            // Rises from 0 at the rim to 1 where the fade ends, and is negative in the corners of
            // the box, which are skipped. With an edge of 0.3, a point at 0.85 of the radius gives
            // 0.5.
            const float inside = std::min((1 - std::sqrt(across * across + down * down)) / edge, 1.f);
            if (inside > 0) {
                // The smooth curve keeps the share within 0 to 1, as mix() needs. Over an empty
                // pixel, alpha and colour shrink alike: white at a share of 0.5 gives 0x80808080.
                row[x] = mix(row[x], opaque | oval.rgb, inside * inside * (3 - 2 * inside) * oval.opacity);
            }
        }
    }
}

// The eyes change with time, so they go onto each finished picture and not onto the figure's
// sheet. `x` and `y` are the figure's shift in oval units.
void paintEyes(PixelBuffer& picture, float x, float y, double seconds) {
    constexpr double blinkEverySeconds = 3.7;
    constexpr double blinkSeconds = 0.14;
    // Shut during the last 0.14 of every 3.7 seconds, so from 3.56 on in the first round; a shut
    // eye is the same oval pressed flat.
    const bool shut = std::fmod(seconds, blinkEverySeconds) > blinkEverySeconds - blinkSeconds;
    const float unit = unitOf(picture.size());
    for (const float side : {-0.072f, 0.072f}) {
        paint(picture, {x + side, y - 0.025f, 0.021f, shut ? 0.005f : 0.029f, hair}, unit);
        if (!shut) {
            paint(picture, {x + side - 0.006f, y - 0.036f, 0.008f, 0.008f, white}, unit);
        }
    }
}

}  // namespace

void GeneratedScene::prepare(Size size) {
    const Design& design = designOf(motif_);
    const float unit = unitOf(size);
    backdrop_ = PixelBuffer::create(PixelFormat::bgra, size);
    for (int y = 0; y < size.height; ++y) {
        const std::uint32_t colour =
            mix(design.topRgb, design.bottomRgb, static_cast<float>(y) / size.height);
        // The design's colours carry no alpha, so it is added here.
        std::fill_n(rowOf(*backdrop_, y), size.width, opaque | colour);
    }
    for (const Oval& oval : design.backdrop) {
        paint(*backdrop_, oval, unit);
    }
    // The figure's sheet overhangs the picture by as far as it sways.
    figure_ =
        PixelBuffer::create(PixelFormat::bgra, {size.width + 2 * static_cast<int>(design.swayX * unit),
                                                size.height + 2 * static_cast<int>(design.swayY * unit)});
    // `unit` is that of the picture, not of the larger sheet, so the figure keeps the backdrop's
    // scale. Both centres coincide when the shift is zero.
    for (const Oval& oval : design.figure) {
        paint(*figure_, oval, unit);
    }
}

VideoSample GeneratedScene::pictureAt(MediaClock::time_point time, Size wanted) {
    const Size size = wanted.isEmpty() ? defaultSize : wanted;
    // The motif never changes, so the size alone decides whether the sheets still fit.
    if (!backdrop_ || backdrop_->size() != size) {
        prepare(size);
    }
    start_ = start_.value_or(time);
    const double seconds = std::chrono::duration<double>(time - *start_).count();
    // Half of the overhang, which is the sway in whole pixels.
    const int marginX = (figure_->width() - size.width) / 2;
    const int marginY = (figure_->height() - size.height) / 2;
    // A sine stays within -1 and 1, so the shift never exceeds the margin and the crop below stays
    // inside the sheet, starting between 0 and twice the margin. Moving the crop left moves the
    // figure right.
    const int shiftX = static_cast<int>(marginX * std::sin(seconds * 1.1));
    const int shiftY = static_cast<int>(marginY * std::sin(seconds * 1.9));

    const PixelBufferPtr figure =
        cropped(figure_, {marginX - shiftX, marginY - shiftY, size.width, size.height});
    PixelBufferPtr picture = pool_.acquire(PixelFormat::bgra, size);
    // The blend takes a premultiplied foreground, as paint() leaves it. It writes to a separate
    // picture, so the eyes added next do not pile up on the backdrop.
    libyuv::ARGBBlend(figure->data(), figure->stride(), backdrop_->data(), backdrop_->stride(),
                      picture->data(), picture->stride(), size.width, size.height);
    if (motif_ == Motif::studio) {
        // The shift in whole pixels is turned back into oval units, so the eyes move exactly with
        // the face.
        paintEyes(*picture, shiftX / unitOf(size), shiftY / unitOf(size), seconds);
    }
    return {picture, time};
}

}  // namespace platform
