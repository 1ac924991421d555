// Changes the sample rate and channel count of a continuous stream of sound. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/media/SampleBuffer.h"

struct SwrContext;

namespace platform {

class Resampler {
public:
    Resampler(AudioFormat from, AudioFormat to);

    AudioFormat from() const { return from_; }
    AudioFormat to() const { return to_; }

    /// Gives exactly as much time as it takes, from the first call on: 20 ms in are 20 ms out. The filter's
    /// delay, a few milliseconds at most, shows as leading silence. Empty if a format is unusable.
    std::vector<std::int16_t> process(std::span<const std::int16_t> samples);

private:
    AudioFormat from_;
    AudioFormat to_;
    std::shared_ptr<SwrContext> context_;
    std::vector<std::int16_t> ready_;
    std::int64_t framesIn_ = 0;
    std::int64_t framesOut_ = 0;
};

}  // namespace platform
