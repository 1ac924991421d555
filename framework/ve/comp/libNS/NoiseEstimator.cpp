/*
 * Each frame passes through two minimum trackers and then a recursive average. The first tracker
 * follows the whole signal, and its minimum tells which bins look like pauses; those bins alone
 * feed the second, whose minimum decides how far the noise average may move. The steps must keep
 * this order, because each reads what the one before has just updated.
 */
#include "framework/ve/comp/libNS/NoiseEstimator.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::ns {
namespace {

constexpr int startUpFrames = 30;
constexpr float quietPower = 60000;
constexpr int seedFrames = 4;
constexpr float powerSmoothing = 0.1f;
constexpr float minimumBias = 1.66f;  // The mean of noise over its minimum.

// Powers over the unbiased minimum that betray speech.
constexpr float smoothedSpeechRatio = 1.67f;
constexpr float roughSpeechRatio = 4.6f;
constexpr float certainSpeechRatio = 3;

constexpr float snrSmoothing = 0.1f;
constexpr float minPriorSnr = 0.01f;
constexpr float noiseSmoothing = 0.15f;
constexpr float estimateBias = 1.4f;

/// Short windows at first, to find the noise quickly.
constexpr int windowLength(int64_t frames) {
    if (frames < 100) {
        return 30;
    }
    if (frames < 500) {
        return 80;
    }
    return frames < 2000 ? 150 : 250;
}

}  // namespace

void NoiseEstimator::MinimumTracker::Track(size_t bin, bool windowEnds) {
    // The finished window's minimum has to be taken over before the next line restarts it. In the
    // other order the minimum would jump to the current value, speech or not.
    minimum[bin] = std::min(windowEnds ? windowMinimum[bin] : minimum[bin], smoothed[bin]);
    windowMinimum[bin] = windowEnds ? smoothed[bin] : std::min(windowMinimum[bin], smoothed[bin]);
}

void NoiseEstimator::NoiseSpectrumVarEst(const Bins& power, int64_t frameNumber) {
    // A device that is still starting up delivers near silence, which would pin the minima.
    if (frameNumber < startUpFrames && frames_ == 0 && sum(power) < quietPower) {
        // Leaving frames_ at zero keeps the seeding and the short first windows for the first real
        // signal. Once a frame has been counted, quiet frames are learned from as well.
        estimate_ = power;
        return;
    }
    ++frames_;
    // The counter must exceed the length, so a length of 30 closes the window on its 31st frame.
    const bool windowEnds = ++windowFrames_ > windowLength(frames_);
    if (windowEnds) {
        windowFrames_ = 0;
    }

    const Bins spread = SmoothAcrossBins(power);
    if (frames_ <= seedFrames) {
        noise_ = power;
        all_.Start(spread);
        pauses_.Start(spread);
    } else {
        for (size_t k = 0; k < binCount_; ++k) {
            smooth(all_.smoothed[k], spread[k], powerSmoothing);
            all_.Track(k, windowEnds);
        }
    }
    TrackPauses(power, windowEnds);
    AverageNoise(power);
}

Bins NoiseEstimator::SmoothAcrossBins(const Bins& values) const {
    Bins result{};
    for (size_t k = 0; k < binCount_; ++k) {
        const float below = k > 0 ? values[k - 1] : 0;
        const float above = k + 1 < binCount_ ? values[k + 1] : 0;
        result[k] = 0.5f * values[k] + 0.25f * (below + above);
    }
    return result;
}

void NoiseEstimator::TrackPauses(const Bins& power, bool windowEnds) {
    Bins isPause{};
    Bins pausePower{};
    for (size_t k = 0; k < binCount_; ++k) {
        const float floor = minimumBias * all_.minimum[k];
        // The rough test catches an onset that the smoothed power is too slow to show. With a
        // minimum of 100 the floor is 166, so a pause needs a smoothed power below about 277 and a
        // momentary one below about 764.
        if (all_.smoothed[k] < smoothedSpeechRatio * floor && power[k] < roughSpeechRatio * floor) {
            isPause[k] = 1;
            pausePower[k] = power[k];
        }
    }
    const Bins weight = SmoothAcrossBins(isPause);
    const Bins weighted = SmoothAcrossBins(pausePower);
    for (size_t k = 0; k < binCount_; ++k) {
        // The quotient averages over the pause bins alone. If only the lower neighbour is a pause,
        // 0.25 of its power over a weight of 0.25 gives that power back. Without a pause nearby
        // the weight is zero, and the old value stands.
        if (weight[k] > 0) {
            smooth(pauses_.smoothed[k], weighted[k] / weight[k], powerSmoothing);
        }
        pauses_.Track(k, windowEnds);
    }
}

void NoiseEstimator::AverageNoise(const Bins& power) {
    for (size_t k = 0; k < binCount_; ++k) {
        // The estimate is still the previous frame's here; it is renewed at the end of the loop.
        const float posteriorSnr = power[k] / (estimate_[k] + epsilon);
        smooth(priorSnr_[k], std::max(posteriorSnr - 1, 0.0f), snrSmoothing);
        priorSnr_[k] = std::max(priorSnr_[k], minPriorSnr);

        const float floor = minimumBias * pauses_.minimum[k] + epsilon;
        const float ratio = power[k] / floor;
        if (all_.smoothed[k] / floor < smoothedSpeechRatio && ratio < certainSpeechRatio) {
            // Falls from 1 at the floor to 0 at three times the floor; a ratio of 2 gives 0.5.
            // Below the floor it would exceed 1, so presence is then set to 0 directly and the
            // average moves at its full rate.
            const float absence = (certainSpeechRatio - ratio) / (certainSpeechRatio - 1);
            const float presence = ratio > 1 ? speechPresence(absence, priorSnr_[k], posteriorSnr) : 0;
            smooth(noise_[k], power[k], noiseSmoothing * (1 - presence));
        }
        estimate_[k] = estimateBias * noise_[k];
    }
}

}  // namespace AVE::ns
