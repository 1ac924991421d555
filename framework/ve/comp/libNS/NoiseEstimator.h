// Estimates the stationary noise in each bin by improved minima-controlled recursive averaging (IMCRA): the
// average moves only where the power is close to its recent minimum. One thread at a time.
#pragma once

#include <cstdint>

#include "framework/ve/comp/libNS/Bins.h"

namespace AVE::ns {

class NoiseEstimator {
public:
    explicit NoiseEstimator(size_t binCount) : binCount_(binCount) {}

    void NoiseSpectrumVarEst(const Bins& power, int64_t frameNumber);

    /// For a frame without noise suppression: the estimate is zero, what was learned stays.
    void Skip() { estimate_ = {}; }

    const Bins& Estimate() const { return estimate_; }
    const Bins& SmoothedPower() const { return all_.smoothed; }
    int64_t EstimatedFrames() const { return frames_; }

private:
    /// A smoothed power spectrum and its minimum over the last one to two windows.
    struct MinimumTracker {
        void Start(const Bins& power) { smoothed = minimum = windowMinimum = power; }
        void Track(size_t bin, bool windowEnds);

        Bins smoothed{};
        Bins minimum{};
        Bins windowMinimum{};
    };

    Bins SmoothAcrossBins(const Bins& values) const;
    void TrackPauses(const Bins& power, bool windowEnds);
    void AverageNoise(const Bins& power);

    const size_t binCount_;
    int64_t frames_ = 0;
    int windowFrames_ = 0;
    MinimumTracker all_;
    MinimumTracker pauses_;  ///< Of the bins that seem free of speech.
    Bins noise_{};
    Bins priorSnr_{};
    Bins estimate_{};
};

}  // namespace AVE::ns
