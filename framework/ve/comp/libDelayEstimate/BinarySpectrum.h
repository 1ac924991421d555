// Reduces each block of one end to 32 bits: which of 32 speech bands lie above their own long-term mean.
// That pattern survives the echo path's gain and colouring. One thread at a time.
#pragma once

#include <span>

#include "framework/ve/comp/common/HalfBandDecimator.h"
#include "framework/ve/comp/libDelayEstimate/FixedSpectrum.h"

namespace AVE::delay {

class BinarySpectrum {
public:
    static constexpr int bandCount = 32;

    explicit BinarySpectrum(int rateHz);

    /// Takes 64 samples, or at 32 kHz 128, of which the low band is analysed.
    uint32_t Analyse(std::span<const int16_t> block);

private:
    uint32_t BinarySpectrumFix(const FixedSpectrum& spectrum);

    const int firstBin_;
    HalfBandDecimator lowBand_;
    std::array<int16_t, analysisLength> samples_{};
    std::array<int32_t, bandCount> means_{};  ///< Q15.
    bool hasMeans_ = false;
};

}  // namespace AVE::delay
