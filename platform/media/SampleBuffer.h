// Pictures and sound on their way from a device or a codec. Plain values; any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/media/PixelBuffer.h"

namespace platform {

/// Media keeps real time, whatever a test does to the platform clock.
using MediaClock = std::chrono::steady_clock;

struct VideoSample {
    PixelBufferPtr pixels;
    MediaClock::time_point time;
};

/// Sound is always signed 16-bit and interleaved. A frame is one sample of every channel.
struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2;

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const AudioFormat&) const = default;
};

struct AudioBlock {
    AudioFormat format;
    std::vector<std::int16_t> samples;
};

}  // namespace platform
