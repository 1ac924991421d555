// The spectrum of a real signal of n points, in n/2 complex values: the first holds the two real bins, DC as
// its real part and bin n/2 as its imaginary part; the others are bins 1 to n/2 - 1. Any thread.
#pragma once

#include <complex>
#include <span>

#include "framework/ve/comp/common/Numeric.h"

namespace AVE {

using Complex = std::complex<float>;
using PackedSpectrum = std::span<Complex>;
using ConstPackedSpectrum = std::span<const Complex>;

/// Writes the power of bins 0 to n/2.
inline void powerSpectrum(ConstPackedSpectrum spectrum, std::span<float> power) {
    power[0] = square(spectrum[0].real());
    power[spectrum.size()] = square(spectrum[0].imag());
    for (size_t k = 1; k < spectrum.size(); ++k) {
        power[k] = square(spectrum[k].real()) + square(spectrum[k].imag());
    }
}

}  // namespace AVE
