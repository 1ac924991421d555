// Estimates the level of the speaker in front of the microphone from voiced frames alone, which it knows by
// their evenly spaced harmonics. The level may rise only while this estimate is low too, so that noise and
// distant talk are not pulled up. One thread at a time.
#pragma once

#include "framework/ve/comp/common/HalfBandDecimator.h"
#include "framework/ve/comp/common/RealFft.h"
#include "framework/ve/comp/libAGC/Frame.h"

namespace AVE::agc {

class ForegroundLevel {
public:
    /// Starts out believing that the speaker is at the target.
    ForegroundLevel(RealFft& fft, int rateHz, int32_t targetEnergy);

    /// Takes a frame, and returns the estimate on the scale of the target.
    int32_t AgcForegroundLevelEst(Frame frame, int32_t vadLogRatio);

    /// A rise of the microphone's gain counts at once, so that the level does not overshoot.
    void AgcForegroundLevelUpdate(int32_t oldGain, int32_t newGain);

private:
    static constexpr size_t historyLength = 128;

    void AppendToHistory(Frame frame);
    bool HasEvenHarmonics();
    void FollowVoicedEnergy();

    RealFft& fft_;
    const float levelPerEnergy_;
    std::array<HalfBandDecimator, 4> decimators_;
    std::array<int16_t, historyLength> history_{};  ///< At 2 kHz.
    int pendingFrames_ = 0;
    float pendingEnergy_ = 0;
    float irregularity_ = 1;  ///< Of the spacing of the spectrum's peaks, lately.
    int voicedCount_ = 0;
    float level_;  ///< The energy of 20 ms.
    float earlyMaximum_ = 0;
};

}  // namespace AVE::agc
