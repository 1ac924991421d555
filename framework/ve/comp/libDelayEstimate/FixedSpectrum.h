// The fixed-point magnitude spectrum on which the delay estimator compares the two ends. Any thread.
#pragma once

#include <array>
#include <cstdint>

namespace AVE::delay {

inline constexpr int analysisLength = 128;

struct FixedSpectrum {
    std::array<uint16_t, analysisLength / 2 + 1> magnitudes;
    int qDomain;  ///< The magnitudes' fractional bits, 0 to 14.
};

FixedSpectrum DelayEstimator_TimeToFrequencyDomain(const std::array<int16_t, analysisLength>& samples);

}  // namespace AVE::delay
