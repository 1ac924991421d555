// Chooses the suppressor's gains, on Bark bands, by the optimally modified log-spectral amplitude estimator:
// the estimator's gain where speech is probably present, a floor where it is not. One thread at a time.
#pragma once

#include "framework/ve/comp/libNS/BarkBands.h"

namespace AVE::ns {

class GainStage {
public:
    /// The power spectra of one frame.
    struct Powers {
        const Bins& near;
        const Bins& noise;
        const Bins& comfortNoise;
        const Bins& residualEcho;
    };

    GainStage(int rateHz, size_t binCount) : bark_(rateHz, binCount) {}

    /// The gain of each bin. `erleDb` is how much the canceller has been removing lately.
    Bins NoiseSuppress(const Powers& powers, float erleDb);

private:
    struct Snr {
        Bands prior;
        Bands posterior;
    };

    void AdaptEchoFloor(const Bands& noise);
    Bands FloorPowers(const Bands& comfortNoise, const Bands& residualEcho) const;
    Snr EstimateSnr(const Bands& near, const Bands& noise, const Bands& residualEcho);
    float SpeechAbsence(const Bands& floorPowers);
    Bands BandGains(const Bands& near, const Snr& snr, const Bands& floorPowers);

    const BarkBands bark_;
    Bands cleanPower_{};  ///< What the last frame's gains left.
    Bands smoothedSnr_{};
    float meanNoise_ = 0;
    float meanClean_ = 0;
    float echoFloorDb_ = -70;
    float absenceThresholdDb_ = -10;
};

}  // namespace AVE::ns
