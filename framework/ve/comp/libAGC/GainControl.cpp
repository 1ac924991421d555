/*
 * ApplyVirtualMic scales the samples by the level that the analog part last chose, AddMic measures
 * a frame, and Process runs the compressor, the analog steering or both, as the mode demands. The
 * level found in Process thus takes effect at the next ApplyVirtualMic. Configure derives the gain
 * table, the analog limits and a fresh foreground estimate from one set of values.
 */
#include "framework/ve/comp/libAGC/GainControl.h"

namespace AVE::agc {
namespace {

constexpr int maxTargetLevelDb = 31;
constexpr int baseAnalogTargetDb = 4;

// Q10: up to +25 dB above the unity level, and down to -20 dB from it.
const auto kGainTableVirtualMic =
    makeTable<int16_t, 128>([](int k) { return 1024 * std::pow(10, (k + 1) * 25 / 2560.0); });
const auto kSuppressionTableVirtualMic =
    makeTable<int16_t, 128>([](int k) { return 1024 * std::pow(10, -k / 127.0); });

/// Where on the compressor's curve the analog part keeps the speech.
int analogTargetDb(int analogTargetLevelDb, int compressionGainDb) {
    // Zero cannot be a divisor below. With a target of 3 and a gain of 9 the result is 4 + (1 +
    // 45) / 3 = 19.
    if (analogTargetLevelDb == 0) {
        return baseAnalogTargetDb;
    }
    return baseAnalogTargetDb +
           std::max((analogTargetLevelDb / 2 + 5 * compressionGainDb) / analogTargetLevelDb, 0);
}

}  // namespace

GainControl::GainControl(RealFft& fft, AgcMode mode, int rateHz, int minLevel, int maxLevel)
    : fft_(fft),
      mode_(mode),
      rateHz_(rateHz),
      analog_(mode, minLevel, maxLevel),
      digital_(mode != AgcMode::fixedDigital),
      referenceLevel_(analog_.Level()) {
    // Creates foreground_, which ApplyVirtualMic and AddMic dereference, so the default
    // configuration must be one that Configure accepts.
    Configure({});
}

bool GainControl::Configure(const AgcConfig& config) {
    if (config.limiterEnable > 1 || config.targetLevelDb < 0 || config.targetLevelDb > maxTargetLevelDb) {
        return false;
    }
    const bool fixed = mode_ == AgcMode::fixedDigital;
    // The table takes the target off again: a gain of 9 and a target of 3 give 12 here, and quiet
    // input is raised by 12 - 3 = 9 dB.
    const int gainDb = config.compressionGainDb + (fixed ? config.targetLevelDb : 0);
    const int analogDb = fixed ? gainDb : analogTargetDb(config.analogTargetLevelDb, gainDb);
    const auto table = Agc_CalculateGainTable(gainDb, config.targetLevelDb, config.limiterEnable, analogDb);
    if (!table) {
        return false;
    }
    // Comes after the table, because success here already changes analog_ and nothing may fail
    // later.
    const auto targetEnergy =
        analog_.Agc_UpdateAgcThresholds(config.analogTargetLevelDb, config.attenuationAllowed);
    if (!targetEnergy) {
        return false;
    }
    foreground_.emplace(fft_, rateHz_, *targetEnergy);
    digital_.SetGainTable(*table);
    return true;
}

int GainControl::ApplyVirtualMic(Bands bands, int levelIn) {
    const bool restarts = levelIn != referenceLevel_;
    if (restarts) {
        referenceLevel_ = levelIn;
        analog_.Restart();
    }
    // After a change of the real level this frame gets unity gain, even if the analog range ends
    // below 127. The cap at 255 keeps the index within the table, whose last entry is 127.
    const int level = restarts ? unityVirtualLevel : std::min(analog_.Level(), maxVirtualLevel);
    const int32_t gain = level > unityVirtualLevel ? kGainTableVirtualMic[level - unityVirtualLevel - 1]
                                                   : kSuppressionTableVirtualMic[unityVirtualLevel - level];
    for (int16_t* band : bands) {
        for (int16_t& sample : std::span(band, FrameLength())) {
            sample = saturate<int16_t>(sample * gain >> 10);
        }
    }
    // Needs the old gain, so virtualGain_ is overwritten only afterwards.
    foreground_->AgcForegroundLevelUpdate(virtualGain_, gain);
    virtualGain_ = gain;
    return level;
}

void GainControl::AddMic(Frame frame) {
    meter_.Add(frame);
    // Runs before the foreground estimate, which uses the log ratio of this same frame.
    micVad_.Agc_ProcessVad(frame);
    foregroundEnergy_ = foreground_->AgcForegroundLevelEst(frame, micVad_.LogRatio());
}

std::optional<LevelAdvice> GainControl::Process(Bands bands, int levelIn, bool echo) {
    if (mode_ != AgcMode::adaptiveAnalog) {
        digital_.Agc_ProcessDigital(bands, FrameLength());
    }
    std::optional<LevelAdvice> advice = LevelAdvice{levelIn, false};
    if (mode_ != AgcMode::fixedDigital) {
        // The measurement is the oldest one queued, while the voice activity and foreground energy
        // are those of the last frame added.
        advice = analog_.Agc_ProcessAnalog(levelIn, {meter_.Front(), micVad_, foregroundEnergy_, echo});
    }
    // A refused level leaves the measurement queued for the next call. The fixed mode pops too,
    // though it does not read it.
    if (advice) {
        meter_.Pop();
    }
    return advice;
}

}  // namespace AVE::agc
