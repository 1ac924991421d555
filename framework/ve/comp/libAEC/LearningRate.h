// The echo canceller's step size for each bin. After a warm-up at a fixed rate it follows the leakage, the
// share of the echo that is still in the error, so that the filter hardly moves while the near end talks.
// One thread at a time.
#pragma once

#include "framework/ve/comp/libAEC/EchoBlock.h"

namespace AVE::aec {

class LearningRate {
public:
    LearningRate(size_t blockLength, int partitions, int rateHz);

    /// Back to the fixed rate; the far end's power is kept.
    void Reset();

    void Update(const BlockStatistics& block, int64_t blockNumber);

    bool IsAdapted() const { return adapted_; }
    const Bins& Rates() const { return rates_; }

private:
    float EstimateLeakage(const BlockStatistics& block, float errorEnergy);
    void FollowLeakage(const BlockStatistics& block, float errorEnergy, float leakage);

    const size_t blockLength_;
    const float partitions_;
    const float blockSeconds_;
    Bins farPower_{};
    Bins rates_;
    Bins errorPower_;
    Bins echoPower_;
    float errorEchoCovariance_;
    float echoVariance_;
    float fixedAdaptation_;  ///< The sum of the fixed rates used so far.
    bool adapted_;
};

}  // namespace AVE::aec
