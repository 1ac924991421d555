// Follows the background's level, and puts noise of that shape where echo was suppressed below the noise
// floor, so that the line does not seem to go dead. One thread at a time.
#pragma once

#include "framework/ve/comp/common/PackedSpectrum.h"
#include "framework/ve/comp/libNS/NoiseEstimator.h"

namespace AVE::ns {

class ComfortNoise {
public:
    explicit ComfortNoise(size_t binCount);

    void CNG_NoiseEst(const NoiseEstimator& noise, bool strongEcho);

    const Bins& Level() const { return level_; }

    /// Adds noise to the bins whose gain was below the noise floor.
    void Fill(PackedSpectrum spectrum, const Bins& gains);

private:
    const size_t binCount_;
    Bins level_;
    Bins minimum_;
    int windowFrames_ = 0;
    uint32_t random_ = 0;
};

}  // namespace AVE::ns
