// The buffers and the statistical model that the stages of the suppressor share. Buffers have room for 32
// kHz.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace AVE::ns {

inline constexpr size_t maxFftLength = 512;
inline constexpr int bandCount = 24;

/// How far noise is lowered.
inline constexpr float noiseFloorDb = -15;

/// Keeps divisions and logarithms finite in digital silence.
inline constexpr float epsilon = 1e-10f;

using Bins = std::array<float, maxFftLength / 2 + 1>;
using Bands = std::array<float, bandCount>;

/// The probability that speech is present, given its prior absence and the SNRs before and after the frame.
inline float speechPresence(float absence, float priorSnr, float posteriorSnr) {
    const float evidence = posteriorSnr * (priorSnr / (1 + priorSnr));
    return (1 - absence) / (1 - absence + absence * (1 + priorSnr) * std::exp(-evidence));
}

}  // namespace AVE::ns
