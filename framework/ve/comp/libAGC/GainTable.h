// The static curve of the digital gain control: a soft-kneed 3:1 compressor below a limiter. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace AVE::agc {

/// Gains in Q16 by the leading zeros of the squared input level: entry 1 is full scale, each next 3 dB less.
using GainTable = std::array<int32_t, 32>;

/// Nothing if two thirds of the compression gain lie outside 0 to 127 dB.
std::optional<GainTable> Agc_CalculateGainTable(int compressionGainDb, int targetLevelDb, bool limiterEnable,
                                                int analogTargetDb);

}  // namespace AVE::agc
