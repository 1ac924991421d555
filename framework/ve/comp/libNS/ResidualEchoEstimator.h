// Estimates the echo that the canceller left in each bin, as a multiple of the echo that it removed. The
// multiple may grow while the near end seems silent. One thread at a time.
#pragma once

#include "framework/ve/comp/libNS/Bins.h"

namespace AVE::ns {

class ResidualEchoEstimator {
public:
    explicit ResidualEchoEstimator(size_t binCount) : binCount_(binCount) {}

    /// Makes the next 50 frames of this process assume the worst, while the canceller learns a new delay.
    /// Any thread.
    static void NoteDelayChange();

    void ResidualEchoEst(const Bins& nearPower, const Bins& echoPower, const Bins& noise);

    const Bins& Estimate() const { return estimate_; }
    bool IsEchoStrong() const { return strongEcho_; }

private:
    static constexpr size_t speechBins = 48;

    float OverSuppression(const Bins& nearPower, const Bins& echo, const Bins& noise);

    const size_t binCount_;
    Bins smoothedEcho_{};
    std::array<float, speechBins> unexplained_{};  ///< Near power that no residual echo could account for.
    std::array<float, speechBins> near_{};
    float nearSum_ = 0;
    float speechSum_ = 0;
    float noiseSum_ = 0;
    Bins estimate_{};
    bool strongEcho_ = false;
};

}  // namespace AVE::ns
