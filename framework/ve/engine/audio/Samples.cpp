#include "framework/ve/engine/audio/Samples.h"

#include <algorithm>
#include <cstdlib>

namespace AVE {
namespace {

constexpr std::size_t longestBridgeBlocks = 6;

}  // namespace

void mixInto(std::span<std::int16_t> sum, SampleView addend, int volume) {
    for (std::size_t i = 0; i < std::min(sum.size(), addend.size()); ++i) {
        sum[i] = static_cast<std::int16_t>(
            std::clamp(sum[i] + addend[i] * volume / fullVolume, INT16_MIN, INT16_MAX));
    }
}

float soundLevel(SampleView samples) {
    int peak = 0;
    for (const int sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return static_cast<float>(peak) * fullVolume / -INT16_MIN;
}

Samples takeFront(std::deque<std::int16_t>& samples, std::size_t count) {
    const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(count, samples.size()));
    Samples taken(samples.begin(), end);
    samples.erase(samples.begin(), end);
    return taken;
}

Samples SoundConverter::convert(SampleView samples, AudioFormat format) {
    if (format == target_) {
        return {samples.begin(), samples.end()};
    }
    if (!resampler_ || resampler_->from() != format) {
        resampler_.emplace(format, target_);
    }
    return resampler_->process(samples);
}

void SoundBridge::write(SampleView samples, AudioFormat format) {
    const Samples converted = converter_.convert(samples, format);
    const std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), converted.begin(), converted.end());
    while (samples_.size() > longestBridgeBlocks * blockSamples(playoutFormat)) {
        takeFront(samples_, blockSamples(playoutFormat));
    }
}

Samples SoundBridge::read() {
    const std::lock_guard lock(mutex_);
    return samples_.size() < blockSamples(playoutFormat) ? Samples()
                                                         : takeFront(samples_, blockSamples(playoutFormat));
}

}  // namespace AVE
