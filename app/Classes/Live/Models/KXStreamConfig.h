// Frame rate, bit rate and picture size for each quality, as plain values.
#pragma once

#include <QSize>

#include "app/Datas/KXGlobalObject.h"

namespace kx {

struct KXStreamConfig {
    int frameRate = 0;
    int bitrate = 0;  ///< Bits a second.
    QSize videoSize;

    /// From 800 x 450 at 0 to 1920 x 1080 at 3 and beyond.
    static QSize videoSizeWithDimension(std::size_t dimension);
    /// In both, an unknown quality counts as the best.
    static KXStreamConfig configWithQuality(QualityType quality);
    static KXStreamConfig configWithQualityForScreenRecorder(QualityType quality);
};

}  // namespace kx
