/*
 * Steers a microphone level so that the energy of speech stays between two limits. For each frame
 * Agc_ProcessAnalog adopts the reported level, backs off on saturation, adjusts the voice
 * threshold and then goes through the frame's energies, steering only on those that count as
 * speech. Falls and rises wait on timers that count speech time, and each change also shifts the
 * speech average, which would otherwise lag behind the new level. Limits must be set through
 * Agc_UpdateAgcThresholds before the first frame. The level is kept as a height above the minimum,
 * in a range that reaches a quarter beyond the device's maximum.
 */
#include "framework/ve/comp/libAGC/AnalogAgc.h"

namespace AVE::agc {
namespace {

constexpr int energyMs = 2;
constexpr int onsetMs = 250;
constexpr int settleMs = 4000;
constexpr int32_t initialEnergy = 1000;

constexpr int32_t saturatedEnvelope = 875;  // Of 1024 at full scale.
constexpr int32_t saturationLimit = 25000;
// About 0.99 per frame, so that scattered peaks fade and do not add up over time.
constexpr int32_t saturationDecayQ12 = 4055;
constexpr int32_t saturationFactorQ15 = 29591;
constexpr int saturationHoldMs = 100;

constexpr int32_t normalVadThreshold = 400;
constexpr int32_t inactiveVadThreshold = 1500;
constexpr int32_t inactiveDeviation = 2500;
constexpr int32_t activeDeviation = 4500;

constexpr int speechBelowPeakDb = 9;
constexpr int analogModeHeadroomDb = 9;
constexpr int outerMarginDb = 5;

// An eighth of the mean square at k dB below full scale.
const auto kTargetLevelTable =
    makeTable<int32_t, 64>([](int k) { return square(32767 * std::pow(10, -k / 20.0)) / 8; });

// The factor of a rise falls with the level's place in its range (both Q14), along eight straight pieces.
using Curve = std::array<int32_t, 8>;
constexpr std::array<int32_t, 7> curveBreaks{1311, 2621, 3932, 5243, 6554, 7864, 12124};
// For a level range of 0 to 255 the extended maximum is 318. Level 127 then has place 6543 in the
// fifth piece, the factor is 19612 - 1894 = 17718, and the level rises to 137; the second curve
// gives only 133.
constexpr Curve kOffset1{25395, 23911, 22206, 20737, 19612, 18805, 17951, 17367};
constexpr Curve kSlope1{21793, 12517, 7189, 4129, 2372, 1362, 472, 78};
constexpr Curve kOffset2{18432, 18379, 18290, 18177, 18052, 17920, 17670, 17286};
constexpr Curve kSlope2{2063, 1731, 1452, 1218, 1021, 857, 597, 337};

}  // namespace

/// How the level answers to energy beyond the inner or the outer limits.
struct AnalogAgc::Step {
    int WaitMs(bool settled) const { return settled ? settledWaitMs : startWaitMs; }

    int startWaitMs;
    int settledWaitMs;
    int32_t fallFactorQ15;
    const Curve& riseOffsets;
    const Curve& riseSlopes;
    int minRise;
};

// The members are initialised in the order the class declares them, so initialMaxLevel_ has to be
// declared before those computed from it. A range of 0 to 255 gives 318 for it and 12 for the
// lowest output level.
AnalogAgc::AnalogAgc(AgcMode mode, int minLevel, int maxAnalogLevel)
    : mode_(mode),
      minLevel_(minLevel),
      maxAnalogLevel_(maxAnalogLevel),
      initialMaxLevel_(maxAnalogLevel + (maxAnalogLevel - minLevel) / 4),
      minOutputLevel_(minLevel + (initialMaxLevel_ - minLevel) * 10 / 256),
      maxLevel_(initialMaxLevel_),
      level_(mode == AgcMode::adaptiveDigital ? unityVirtualLevel : maxAnalogLevel),
      recentSum_(initialEnergy * 10 / 8),
      vadThreshold_(normalVadThreshold) {
    recentEnergies_.fill(initialEnergy);
}

// Decibels count downwards from full scale, so a larger index is a quieter limit. A target of 14
// gives 23 for speech; in the analog mode the upper side uses 14, so the start limits lie at 24
// and 13, the settled ones at 25 and 12 and the outer ones at 28 and 9. The checks keep the outer
// indices inside the table.
std::optional<int32_t> AnalogAgc::Agc_UpdateAgcThresholds(int targetLevelDb, bool attenuationAllowed) {
    const int target = targetLevelDb + speechBelowPeakDb;
    const int upperTarget = mode_ == AgcMode::adaptiveAnalog ? target - analogModeHeadroomDb : target;
    if (targetLevelDb < 0 || upperTarget < outerMarginDb ||
        target + outerMarginDb >= std::ssize(kTargetLevelTable)) {
        return std::nullopt;
    }
    const auto energyAt = [](int db) { return 10 * kTargetLevelTable[db]; };
    const auto within = [&](int db) { return Limits{energyAt(target + db), energyAt(upperTarget - db)}; };
    limits_ = startLimits_ = within(1);
    settledLimits_ = within(2);
    outerLimits_ = within(outerMarginDb);
    attenuationAllowed_ = attenuationAllowed;
    // The speech average starts on target, so nothing is steered until real speech moves it.
    return speechEnergy_ = energyAt(target);
}

std::optional<LevelAdvice> AnalogAgc::Agc_ProcessAnalog(int levelIn, const Evidence& evidence) {
    if (levelIn < minLevel_ || levelIn > maxAnalogLevel_) {
        return std::nullopt;
    }
    AdoptLevel(levelIn);

    bool saturationWarning = false;
    if (Agc_SaturationCtrl(evidence.measurement.envelope)) {
        BackOffFromSaturation();
        // Tested before the final clamp: below the lowest output level the microphone cannot be
        // turned down far enough to end the saturation.
        saturationWarning = level_ < minOutputLevel_;
    }
    Agc_SpeakerInactiveCtrl(evidence.vad.LongTermDeviation());
    for (const int32_t energy : evidence.measurement.energies) {
        // Silence is tracked too, so the recent sum is current when speech begins; only speech
        // reaches the slow average and the timers.
        TrackEnergy(energy);
        if (evidence.vad.LogRatio() > vadThreshold_) {
            TrackSpeech();
            Steer(evidence.foregroundEnergy);
        }
    }

    if (evidence.echo) {
        // Loud echo must not be taken for a reason to change the gain upwards, but a fall found in
        // this frame still stands.
        level_ = std::min(level_, previousLevel_);
    }
    level_ = std::clamp(level_, minOutputLevel_, maxLevel_);
    if (mode_ == AgcMode::adaptiveDigital && !attenuationAllowed_) {
        level_ = std::max(level_, unityVirtualLevel);
    }
    return LevelAdvice{Level(), saturationWarning};
}

// The user may have moved the level. A device that merely has not followed our advice yet is not believed.
void AnalogAgc::AdoptLevel(int levelIn) {
    int actual = levelIn;
    if (!lastLevelIn_) {
        // In the analog mode a low first level is lifted to the middle, so that a nearly muted
        // microphone does not start the search.
        level_ = actual = mode_ == AgcMode::adaptiveAnalog ? std::max(actual, MiddleLevel()) : actual;
    }
    if (actual == maxAnalogLevel_) {
        // The device cannot report more than its maximum, so that report may stand for a higher
        // internal level, which is kept.
        actual = std::max(level_, actual);
    }
    if (actual != level_ && actual < minOutputLevel_) {
        level_ = MiddleLevel();
    } else if (levelIn != lastLevelIn_) {
        level_ = actual;
    }
    maxLevel_ = std::max(maxLevel_, level_);
    lastLevelIn_ = levelIn;
    previousLevel_ = level_;
}

// Sums the strong peaks across frames. Peaks worth 1000 within one frame need 26 to pass the
// limit, and a remaining 20000 decays to 19799 by the next frame.
bool AnalogAgc::Agc_SaturationCtrl(const Envelope& envelope) {
    for (const int32_t peak : envelope) {
        if (peak >> 20 > saturatedEnvelope) {
            saturation_ += peak >> 20;
        }
    }
    const bool saturated = saturation_ > saturationLimit;
    saturation_ = saturated ? 0 : saturation_ * saturationDecayQ12 >> 12;
    return saturated;
}

void AnalogAgc::BackOffFromSaturation() {
    speechEnergy_ = speechEnergy_ / 8 * 7;
    level_ = std::min(ScaledLevel(saturationFactorQ15, 15), previousLevel_ - 2);
    // The negative start adds 100 ms to the next wait for a fall, giving the lower level time to
    // show in the signal. The narrow limits and a fresh speech onset follow for the same reason.
    tooHighMs_ = -saturationHoldMs;
    onTargetMs_ = 0;
    settled_ = false;
    limits_ = startLimits_;
    RestartSpeech();
}

// When the level has hardly varied for long, nobody is talking, and it takes more to count as speech.
void AnalogAgc::Agc_SpeakerInactiveCtrl(int32_t longTermDeviation) {
    if (longTermDeviation < inactiveDeviation) {
        vadThreshold_ = inactiveVadThreshold;
        return;
    }
    // The threshold jumps up at once but comes down slowly. A deviation of 3500 asks for 400 + 500
    // = 900, and from 1500 towards 400 the first step only reaches 1465.
    const int32_t wanted = normalVadThreshold + std::max(activeDeviation - longTermDeviation, 0) / 2;
    vadThreshold_ = (31 * vadThreshold_ + wanted) / 32;
}

void AnalogAgc::TrackEnergy(int32_t energy) {
    recentSum_ += (energy - recentEnergies_[oldestEnergy_]) / 8;
    recentEnergies_[oldestEnergy_] = energy;
    oldestEnergy_ = (oldestEnergy_ + 1) % recentEnergies_.size();
    approach(smoothedEnergy_, energy, 6);
}

// The average is slow, so the first quarter second of speech gives it a starting point.
void AnalogAgc::TrackSpeech() {
    if (speechMs_ < onsetMs) {
        speechMs_ += energyMs;
        // Speech time passes in steps of 2 ms and must hit 250 exactly for the branch below, which
        // then runs once per onset. The peak is scaled by ten eighths to match recentSum_.
        onsetEnergy_ = std::max(onsetEnergy_, smoothedEnergy_);
    } else if (speechMs_ == onsetMs) {
        speechMs_ += energyMs;
        speechEnergy_ = onsetEnergy_ / 8 * 10;
    }
    approach(speechEnergy_, recentSum_, 10);
}

// The outer limits are tested first because they allow the shorter wait and the larger step.
// Foreground energy can only hold back a rise; it never causes a fall.
void AnalogAgc::Steer(int32_t foregroundEnergy) {
    static constexpr Step outer{340, 500, 31130, kOffset1, kSlope1, 2};
    static constexpr Step inner{520, 1000, 31621, kOffset2, kSlope2, 1};

    const int32_t loudest = std::max(speechEnergy_, foregroundEnergy);
    if (speechEnergy_ > outerLimits_.upper) {
        if (LowerWhenDue(outer)) {
            RestartSpeech();
        }
    } else if (speechEnergy_ > limits_.upper) {
        LowerWhenDue(inner);
    } else if (loudest < outerLimits_.lower) {
        RaiseWhenDue(outer);
    } else if (loudest < limits_.lower) {
        RaiseWhenDue(inner);
    } else {
        // After four seconds of speech on target the limits widen and the waits grow. Later falls
        // and rises restart the count but do not undo this; only saturation does.
        if (onTargetMs_ > settleMs) {
            settled_ = true;
            limits_ = settledLimits_;
        } else {
            onTargetMs_ += energyMs;
        }
        tooLowMs_ = tooHighMs_ = 0;
    }
}

bool AnalogAgc::LowerWhenDue(const Step& step) {
    tooLowMs_ = onTargetMs_ = 0;
    tooHighMs_ += energyMs;
    if (tooHighMs_ <= step.WaitMs(settled_)) {
        return false;
    }
    tooHighMs_ = 0;
    // Uses the level before its fall. The ceiling moves a sixteenth of the way towards it, from
    // 318 to 314 at level 255, but never below the device's maximum.
    maxLevel_ = std::max((15 * maxLevel_ + level_) / 16, maxAnalogLevel_);
    level_ = std::min(ScaledLevel(step.fallFactorQ15, 15), previousLevel_ - 1);
    // Dividing first keeps the product within 32 bits, here and in the other corrections of the
    // average.
    speechEnergy_ = speechEnergy_ / 64 * 53;
    return true;
}

void AnalogAgc::RaiseWhenDue(const Step& step) {
    tooHighMs_ = onTargetMs_ = 0;
    tooLowMs_ += energyMs;
    if (tooLowMs_ <= step.WaitMs(settled_)) {
        return;
    }
    tooLowMs_ = 0;
    // At most 16384, the place of the extended maximum; 64 bits are needed because a level may
    // take 26 bits before the shift.
    const int64_t place = (int64_t{level_ - minLevel_} << 14) / (initialMaxLevel_ - minLevel_);
    const auto piece = std::ranges::lower_bound(curveBreaks, place) - curveBreaks.begin();
    const int64_t factor = step.riseOffsets[piece] - (step.riseSlopes[piece] * place >> 13);
    // The minimum rise matters near the bottom, where rounding would leave the level stuck: a
    // height of 1 times 1.125 is still 1.
    level_ = std::max(ScaledLevel(factor, 14), previousLevel_ + step.minRise);
    speechEnergy_ = speechEnergy_ / 64 * 67;
}

void AnalogAgc::RestartSpeech() {
    speechMs_ = 0;
    onsetEnergy_ = 0;
}

// Scales the height above the minimum and not the level itself. With a minimum of 20, level 120
// and a factor of 31130 in Q15, 100 becomes 95 and the result is 115.
int AnalogAgc::ScaledLevel(int64_t factor, int fractionBits) const {
    return minLevel_ + static_cast<int>((level_ - minLevel_) * factor >> fractionBits);
}

}  // namespace AVE::agc
