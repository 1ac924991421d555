/*
 * Turns each block's powers and energies into one step size per bin, normalised by the smoothed
 * far-end power. Update refreshes that power, then EstimateLeakage advances its running averages,
 * and only then does FollowLeakage or the fixed rate fill the bins. The averages and the adapted_
 * latch carry over between blocks, so blocks must arrive in order; only Reset clears the latch.
 */
#include "framework/ve/comp/libAEC/LearningRate.h"

namespace AVE::aec {
namespace {

constexpr int warmUpBlocks = 250;
constexpr float fixedRate = 0.9f;
constexpr float farSmoothing = 0.35f;  // Over the length of the filter.
constexpr float farPowerBias = 10;
constexpr float minErrorEnergyPerPoint = 100;
constexpr float minLeakage = 0.005f;
constexpr float adaptedLeakage = 0.03f;
constexpr float leakageUpdatesPerSecond = 2;
constexpr float maxLeakageUpdatesPerSecond = 0.5f;
constexpr float maxResidualRatio = 0.3f;
constexpr float broadbandShare = 0.3f;

}  // namespace

LearningRate::LearningRate(size_t blockLength, int partitions, int rateHz)
    : blockLength_(blockLength),
      partitions_(static_cast<float>(partitions)),
      blockSeconds_(static_cast<float>(blockLength) / static_cast<float>(rateHz)) {
    // The rates and the error and echo statistics have no initialisers in the class, so this call
    // gives them their first values.
    Reset();
}

void LearningRate::Reset() {
    rates_.fill(1);
    errorPower_ = {};
    echoPower_ = {};
    errorEchoCovariance_ = 1;
    echoVariance_ = 1;
    fixedAdaptation_ = 0;
    adapted_ = false;
}

void LearningRate::Update(const BlockStatistics& block, int64_t blockNumber) {
    for (size_t k = 0; k <= blockLength_; ++k) {
        smooth(farPower_[k], block.farPower[k], farSmoothing / partitions_);
        farPower_[k] += 1;
    }
    const float errorEnergy =
        std::max(block.errorEnergy, minErrorEnergyPerPoint * static_cast<float>(2 * blockLength_));
    const float leakage = EstimateLeakage(block, errorEnergy);

    // The echo energy stands on both sides so that a silent echo estimate fails the test, as 0 > 0
    // is false.
    const bool followsEcho = leakage * block.echoEnergy > adaptedLeakage * block.echoEnergy;
    // With 6 partitions the sum must pass 6, which takes seven fixed blocks (7 * 0.9 = 6.3). After
    // a Reset this still holds adaptation back when the block number is long past the warm-up.
    if (blockNumber >= warmUpBlocks && fixedAdaptation_ > partitions_ && followsEcho) {
        adapted_ = true;
    }
    if (adapted_) {
        FollowLeakage(block, errorEnergy, leakage);
        return;
    }
    for (size_t k = 0; k <= blockLength_; ++k) {
        rates_[k] = fixedRate / (farPower_[k] + farPowerBias);
    }
    fixedAdaptation_ += fixedRate;
}

// The regression of the error's power on the estimated echo's power, both without their means.
float LearningRate::EstimateLeakage(const BlockStatistics& block, float errorEnergy) {
    float covariance = 1;
    float variance = 1;
    for (size_t k = 0; k <= blockLength_; ++k) {
        // The change is measured against the averages of earlier blocks, so both must be smoothed
        // after their use here.
        const float echoChange = block.echoPower[k] - echoPower_[k];
        covariance += (block.errorPower[k] - errorPower_[k]) * echoChange;
        variance += square(echoChange);
        smooth(errorPower_[k], block.errorPower[k], blockSeconds_);
        smooth(echoPower_[k], block.echoPower[k], blockSeconds_);
    }
    const float deviation = std::sqrt(variance);
    // A weak echo tells little about the leakage and moves it slowly. The cap is reached once the
    // echo has a quarter of the error's energy: 2 * 0.25 = 0.5.
    const float rate = blockSeconds_ * std::min(leakageUpdatesPerSecond * block.echoEnergy / errorEnergy,
                                                maxLeakageUpdatesPerSecond);
    smooth(errorEchoCovariance_, covariance / deviation, rate);
    smooth(echoVariance_, deviation, rate);
    echoVariance_ = std::max(echoVariance_, 1.0f);
    // Holds the leakage between 0.005 and 1. The floor of 1 set just before keeps the bounds in
    // order and the divisor above zero.
    errorEchoCovariance_ = std::clamp(errorEchoCovariance_, minLeakage * echoVariance_, echoVariance_);
    return errorEchoCovariance_ / echoVariance_;
}

// The best rate is the ratio of residual echo to error; it is estimated over the block and in each bin.
void LearningRate::FollowLeakage(const BlockStatistics& block, float errorEnergy, float leakage) {
    const float fromLeakage = (2e-4f * block.farEnergy + 3 * leakage * block.echoEnergy) / errorEnergy;
    const float fromCorrelation = square(block.errorTimesEcho) / (block.echoEnergy * errorEnergy + 1);
    const float broadbandRatio = std::min(std::max(fromLeakage, fromCorrelation), maxResidualRatio);

    for (size_t k = 0; k <= blockLength_; ++k) {
        const float binRatio =
            std::min(leakage * block.echoPower[k] / (block.errorPower[k] + 1), maxResidualRatio);
        // A broadband ratio of 0.3 and a bin ratio of 0.1 give 0.09 + 0.07 = 0.16.
        const float ratio = broadbandShare * broadbandRatio + (1 - broadbandShare) * binRatio;
        rates_[k] = ratio / (farPower_[k] + farPowerBias);
    }
}

}  // namespace AVE::aec
