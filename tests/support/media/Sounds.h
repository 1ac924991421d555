// Making sound and telling what it holds. Samples are 16-bit and interleaved.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/media/SampleBuffer.h"

namespace test {

std::vector<std::int16_t> makeTone(platform::AudioFormat format, double hz, double seconds,
                                   double amplitude = 10000);

/// The root of the mean square; 0 for no samples.
double loudness(std::span<const std::int16_t> samples);

/// The share (0 to 1) of the first channel's energy that lies within some 25 Hz of `hz`. It is judged in
/// stretches of 20 ms, so gaps and jumps in phase cost little. 0 for silence.
double toneShare(std::span<const std::int16_t> samples, platform::AudioFormat format, double hz);

}  // namespace test
