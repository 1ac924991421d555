/*
 * Scales the removed echo by a factor that depends on how much of the near power even the largest
 * factor leaves unexplained. Much unexplained power means near speech and a small factor; little
 * means that echo dominates and the factor may rise. A count shared by the whole process overrides
 * the factor after a delay change.
 */
#include "framework/ve/comp/libNS/ResidualEchoEstimator.h"

#include <atomic>

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::ns {
namespace {

constexpr int driftFrames = 50;
constexpr float minFactor = 2;
constexpr float doubleTalkFactor = 4;
constexpr float maxFactor = 64;
constexpr float echoSmoothing = 0.02f;
constexpr float binSmoothing = 0.05f;
constexpr float sumSmoothing = 0.1f;
constexpr float minNoiseSum = 48000;
constexpr float doubleTalkSnr = 43;
constexpr float doubleTalkShare = 0.1f;

/// The frames that are left of the last delay change.
std::atomic<int> DelayDrifting{0};

bool takeDriftFrame() {
    int left = DelayDrifting.load();
    // A failed exchange reloads `left`, so the test is repeated on the current count, which cannot
    // fall below zero when several suppressors draw on it.
    while (left > 0 && !DelayDrifting.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

/// As much of the near power as `factor` times the echo can account for.
float residual(float nearPower, float echo, float factor) {
    // For a near power of 100 and an echo of 10, a factor of 4 gives 40, while 64 gives about 100,
    // the whole bin.
    return echo * std::min(nearPower / (echo + epsilon), factor);
}

}  // namespace

void ResidualEchoEstimator::NoteDelayChange() {
    DelayDrifting = driftFrames;
}

void ResidualEchoEstimator::ResidualEchoEst(const Bins& nearPower, const Bins& echoPower, const Bins& noise) {
    Bins echo{};
    for (size_t k = 0; k < binCount_; ++k) {
        smooth(smoothedEcho_[k], echoPower[k], echoSmoothing);
        smoothedEcho_[k] = std::min(smoothedEcho_[k], nearPower[k]);
        // A new echo counts at once, while the slow average holds on to its tail.
        echo[k] = std::max(smoothedEcho_[k], echoPower[k]);
    }
    float factor = OverSuppression(nearPower, echo, noise);
    // Decided before the drift override, so a delay change alone does not report a strong echo.
    strongEcho_ = factor > doubleTalkFactor;
    if (takeDriftFrame()) {
        factor = maxFactor;
    }
    for (size_t k = 0; k < binCount_; ++k) {
        estimate_[k] = residual(nearPower[k], echo[k], factor);
    }
}

float ResidualEchoEstimator::OverSuppression(const Bins& nearPower, const Bins& echo, const Bins& noise) {
    float speech = 0;
    for (size_t k = 0; k < speechBins; ++k) {
        smooth(unexplained_[k], nearPower[k] - residual(nearPower[k], echo[k], maxFactor), binSmoothing);
        smooth(near_[k], nearPower[k], binSmoothing);
        speech += nearPower[k] * (unexplained_[k] / (near_[k] + epsilon));
    }
    smooth(nearSum_, sum(std::span{nearPower}.first(speechBins)), sumSmoothing);
    smooth(speechSum_, speech, sumSmoothing);
    smooth(noiseSum_, sum(std::span{noise}.first(speechBins)), sumSmoothing);

    // The lower limit also keeps the ratio bounded while noise suppression is off and the noise
    // estimate is zero.
    const float speechSnr = speechSum_ / std::max(noiseSum_, minNoiseSum);
    const float speechShare = speechSum_ / (nearSum_ + epsilon);
    // A share of 1 gives -9 dB, which is raised to the factor 2; 0.1 gives 6 dB, about 4; 0.01
    // gives 21 dB, which is cut to 64.
    const float factorDb = -1.5f * powerToDb(std::max(speechShare, epsilon)) - 9;
    const bool doubleTalk = speechSnr > doubleTalkSnr && speechShare > doubleTalkShare;
    return std::clamp(dbToPower(factorDb), minFactor, doubleTalk ? doubleTalkFactor : maxFactor);
}

}  // namespace AVE::ns
