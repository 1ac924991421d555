// Steers the microphone level so that the energy of speech stays between two limits: by small steps just
// outside them, by larger ones far outside, and at once on saturation. After four seconds on target the
// limits widen and the steps come more slowly. One thread at a time.
#pragma once

#include <optional>

#include "framework/ve/comp/libAGC/Agc.h"
#include "framework/ve/comp/libAGC/MicMeter.h"
#include "framework/ve/comp/libAGC/Vad.h"

namespace AVE::agc {

inline constexpr int unityVirtualLevel = 127;
inline constexpr int maxVirtualLevel = 255;

struct LevelAdvice {
    int level;
    bool saturationWarning;  ///< Saturated although the level is as low as it may go.
};

class AnalogAgc {
public:
    /// What is known of the frame that is being judged.
    struct Evidence {
        const Measurement& measurement;
        const Vad& vad;
        int32_t foregroundEnergy;
        bool echo;
    };

    AnalogAgc(AgcMode mode, int minLevel, int maxAnalogLevel);

    /// Sets the limits and returns the target energy; nothing for a target level out of range.
    std::optional<int32_t> Agc_UpdateAgcThresholds(int targetLevelDb, bool attenuationAllowed);

    int Level() const { return std::min(level_, maxAnalogLevel_); }
    void Restart() { level_ = unityVirtualLevel; }

    /// Nothing if `levelIn` is out of range.
    std::optional<LevelAdvice> Agc_ProcessAnalog(int levelIn, const Evidence& evidence);

private:
    struct Limits {
        int32_t lower = 0;
        int32_t upper = 0;
    };
    struct Step;

    void AdoptLevel(int levelIn);
    bool Agc_SaturationCtrl(const Envelope& envelope);
    void BackOffFromSaturation();
    void Agc_SpeakerInactiveCtrl(int32_t longTermDeviation);
    void TrackEnergy(int32_t energy);
    void TrackSpeech();
    void Steer(int32_t foregroundEnergy);
    bool LowerWhenDue(const Step& step);
    void RaiseWhenDue(const Step& step);
    void RestartSpeech();
    int ScaledLevel(int64_t factor, int fractionBits) const;
    int MiddleLevel() const { return (minLevel_ + maxLevel_) / 2; }

    const AgcMode mode_;
    const int minLevel_;
    const int maxAnalogLevel_;
    const int initialMaxLevel_;  ///< A quarter above the analog range.
    const int minOutputLevel_;
    int maxLevel_;
    int level_;
    int previousLevel_ = 0;  ///< Before this frame's changes.
    std::optional<int> lastLevelIn_;
    bool attenuationAllowed_ = true;

    Limits startLimits_;
    Limits settledLimits_;
    Limits outerLimits_;
    Limits limits_;
    bool settled_ = false;

    std::array<int32_t, 10> recentEnergies_;
    size_t oldestEnergy_ = 0;
    int32_t recentSum_;  ///< An eighth of their sum: the scale of the limits.
    int32_t smoothedEnergy_ = 16284;
    int32_t onsetEnergy_ = 0;  ///< The largest smoothed energy since speech was last measured afresh.
    int32_t speechEnergy_ = 0;
    int32_t saturation_ = 0;
    int32_t vadThreshold_;

    int speechMs_ = 0;
    int tooLowMs_ = 0;
    int tooHighMs_ = 0;
    int onTargetMs_ = 0;
};

}  // namespace AVE::agc
