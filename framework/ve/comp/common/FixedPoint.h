// Integer routines of the gain control and the delay estimator. Qn means n fractional bits. Any thread.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <span>

namespace AVE {

/// The leading zeros of a 32-bit word; 0 counts as 1.
constexpr int leadingZeros(uint32_t value) {
    return std::countl_zero(value | 1);
}

/// How far `value` can be shifted left without overflow; 0 for 0.
template <std::signed_integral T>
constexpr int normalisationShift(T value) {
    const auto magnitude = static_cast<std::make_unsigned_t<T>>(value < 0 ? ~value : value);
    return value == 0 ? 0 : std::countl_zero(magnitude) - 1;
}

/// Shifts left, or right for a negative count.
constexpr int64_t shiftLeft(int64_t value, int count) {
    return count >= 0 ? value << count : value >> -count;
}

/// Moves `mean` 1/2^shift of the way to `value`, by equal steps upwards and downwards.
constexpr void approach(int32_t& mean, int32_t value, int shift) {
    mean += (value - mean) / (1 << shift);
}

inline int32_t sqrtFloor(uint32_t value) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(value)));
}

/// The sum of the squared samples, each square shifted right by `shift`.
constexpr int64_t scaledEnergy(std::span<const int16_t> samples, int shift) {
    int64_t energy = 0;
    for (const int32_t sample : samples) {
        energy += (sample * sample) >> shift;
    }
    return energy;
}

/// The largest absolute sample, up to 32768.
constexpr int32_t peakMagnitude(std::span<const int16_t> samples) {
    int32_t peak = 0;
    for (const int32_t sample : samples) {
        peak = std::max({peak, sample, -sample});
    }
    return peak;
}

}  // namespace AVE
