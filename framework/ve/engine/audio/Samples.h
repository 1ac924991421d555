// The formats of the engine's sound paths, and the small operations that they share.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/Resampler.h"

namespace AVE {

using Samples = std::vector<std::int16_t>;
using SampleView = std::span<const std::int16_t>;
using platform::AudioFormat;

/// All paths move sound in blocks of this length.
constexpr std::chrono::milliseconds blockDuration{20};

constexpr AudioFormat speechFormat{16000, 1};   ///< Of the microphone and the speech enhancement.
constexpr AudioFormat sendFormat{44100, 1};     ///< Of the published stream.
constexpr AudioFormat playoutFormat{48000, 2};  ///< Of the speaker.

constexpr int fullVolume = 100;

constexpr int blockFrames(AudioFormat format) {
    return format.sampleRate / static_cast<int>(std::chrono::seconds{1} / blockDuration);
}

constexpr std::size_t blockSamples(AudioFormat format) {
    return static_cast<std::size_t>(blockFrames(format)) * format.channels;
}

/// Adds with saturation, as far as both reach.
void mixInto(std::span<std::int16_t> sum, SampleView addend, int volume = fullVolume);

/// The peak, from 0 for silence to 100 for full scale.
float soundLevel(SampleView samples);

/// Brings a continuous stream, whose format may change, into one format. One thread at a time.
class SoundConverter {
public:
    explicit SoundConverter(AudioFormat target) : target_(target) {}

    Samples convert(SampleView samples, AudioFormat format);

private:
    AudioFormat target_;
    std::optional<platform::Resampler> resampler_;
};

/// Carries sound in the play-out format from one paced thread to another, with little delay.
class SoundBridge {
public:
    /// On the producer's thread. When the consumer falls behind, the oldest sound goes.
    void write(SampleView samples, AudioFormat format);
    /// One block, or nothing while there is less.
    Samples read();

private:
    SoundConverter converter_{playoutFormat};
    std::mutex mutex_;
    std::deque<std::int16_t> samples_;
};

/// Removes up to `count` samples from the front.
Samples takeFront(std::deque<std::int16_t>& samples, std::size_t count);

}  // namespace AVE
