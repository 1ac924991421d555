/*
 * Turns a quality into stream settings by indexing a table of three presets, whose dimension is in
 * turn an index into the table of picture sizes. Camera and screen share one lookup and differ
 * only in the bit rate column they pass to it.
 */
#include "app/Classes/Live/Models/KXStreamConfig.h"

#include <algorithm>
#include <array>

namespace kx {
namespace {

struct Preset {
    int frameRate;
    std::size_t dimension;
    int cameraBitrate;
    int screenBitrate;
};

constexpr std::array sizes{QSize(800, 450), QSize(960, 540), QSize(1280, 720), QSize(1920, 1080)};
constexpr std::array presets{Preset{20, 1, 400'000, 400'000}, Preset{25, 2, 600'000, 1'200'000},
                             Preset{30, 2, 1'200'000, 1'500'000}};

// Quality 1 gives 25 frames, 1280 x 720, and 600,000 or 1,200,000 bits.
KXStreamConfig configFor(QualityType quality, int Preset::*bitrate) {
    const Preset& preset = presets[std::min(static_cast<std::size_t>(quality), presets.size() - 1)];
    return {preset.frameRate, preset.*bitrate, KXStreamConfig::videoSizeWithDimension(preset.dimension)};
}

}  // namespace

QSize KXStreamConfig::videoSizeWithDimension(std::size_t dimension) {
    return sizes[std::min(dimension, sizes.size() - 1)];
}

KXStreamConfig KXStreamConfig::configWithQuality(QualityType quality) {
    return configFor(quality, &Preset::cameraBitrate);
}

KXStreamConfig KXStreamConfig::configWithQualityForScreenRecorder(QualityType quality) {
    return configFor(quality, &Preset::screenBitrate);
}

}  // namespace kx
