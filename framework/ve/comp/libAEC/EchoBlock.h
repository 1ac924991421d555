// The sizes and buffers that the stages of the echo canceller share. A block has N samples, 64 or 128, and is
// transformed with 2N points; each buffer has room for the larger size.
#pragma once

#include <array>

#include "framework/ve/comp/common/PackedSpectrum.h"

namespace AVE::aec {

inline constexpr size_t maxBlockLength = 128;
inline constexpr int maxPartitions = 6;

using Block = std::array<float, maxBlockLength>;
using DoubleBlock = std::array<float, 2 * maxBlockLength>;
using Spectrum = std::array<Complex, maxBlockLength>;
using Bins = std::array<float, maxBlockLength + 1>;

/// What a block looked like after filtering: power spectra, and sums over its samples.
struct BlockStatistics {
    Bins errorPower;
    Bins echoPower;
    Bins farPower;
    float priorErrorEnergy;
    float errorEnergy;
    float errorTimesEcho;
    float echoEnergy;
    float nearEnergy;
    float farEnergy;
};

}  // namespace AVE::aec
