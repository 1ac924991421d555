#include "framework/ve/comp/libNS/GainStage.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::ns {
namespace {

constexpr float levelSmoothing = 0.1f;
constexpr float minMeanNoise = 3000;
constexpr float talkingSnr = 64;
constexpr float talkingEchoFloorDb = -30;  // Near speech masks the echo, and would suffer from a deep floor.
constexpr float silentEchoFloorDb = -70;
constexpr float echoFloorWeight = 5;

constexpr float snrSmoothing = 0.3f;
constexpr float thresholdSmoothing = 0.3f;
constexpr float thresholdOverFloorDb = 8;
constexpr float certainSpeechDb = -5;
constexpr float maxAbsence = 0.9f;

constexpr float openGain = 0.1f;
constexpr int maxStrayBands = 2;

constexpr size_t firstLowBin = 2;
constexpr size_t firstHighBin = 16;
constexpr float activeEchoErleDb = 3.5f;
constexpr float closedLowGain = 0.0562f;  // -25 dB

// exp(E1(v) / 2) at v = 0.01, 0.02 and so on, where E1 is the exponential integral; it ends at exactly one.
constexpr int expintEntries = 512;
constexpr float expintStep = 0.01f;
const auto EXP_EXPINT_TABLE = makeTable<float, expintEntries>([](int i) {
    return i + 1 == expintEntries ? 1 : std::exp(-0.5 * std::expint(-double{expintStep} * (i + 1)));
});

float exp_expint(float v) {
    const float steps = std::clamp<float>(v / expintStep, 1, expintEntries);
    return EXP_EXPINT_TABLE[static_cast<int>(steps + 0.5f) - 1];
}

// The canceller models high frequencies worst, so during echo they get no more gain than the low ones.
void limitHighBins(Bins& gains, float erleDb) {
    const float lowGain = mean(std::span{gains}.subspan(firstLowBin, firstHighBin - firstLowBin));
    if (erleDb > activeEchoErleDb || lowGain < closedLowGain) {
        for (float& gain : std::span{gains}.subspan(firstHighBin)) {
            gain = std::min(gain, lowGain);
        }
    }
}

}  // namespace

Bins GainStage::NoiseSuppress(const Powers& powers, float erleDb) {
    const Bands near = bark_.Bin2Bark(powers.near);
    const Bands noise = bark_.Bin2Bark(powers.noise);
    const Bands residualEcho = bark_.Bin2Bark(powers.residualEcho);
    AdaptEchoFloor(noise);

    const Bands floorPowers = FloorPowers(bark_.Bin2Bark(powers.comfortNoise), residualEcho);
    const Snr snr = EstimateSnr(near, noise, residualEcho);
    Bins gains = bark_.Bark2Bin(BandGains(near, snr, floorPowers));
    limitHighBins(gains, erleDb);
    return gains;
}

void GainStage::AdaptEchoFloor(const Bands& noise) {
    smooth(meanNoise_, mean(noise), levelSmoothing);
    smooth(meanClean_, mean(cleanPower_), levelSmoothing);
    const bool talking = meanClean_ / std::max(meanNoise_, minMeanNoise) > talkingSnr;
    smooth(echoFloorDb_, talking ? talkingEchoFloorDb : silentEchoFloorDb, levelSmoothing);
}

// The squared floor of each band: the noise floor and the echo floor, weighted by what the band holds.
Bands GainStage::FloorPowers(const Bands& comfortNoise, const Bands& residualEcho) const {
    const float noiseFloor = dbToPower(noiseFloorDb);
    const float echoFloor = dbToPower(std::trunc(echoFloorDb_));
    Bands floors;
    for (int b = 0; b < bandCount; ++b) {
        const float echo = echoFloorWeight * residualEcho[b];
        floors[b] = (noiseFloor * comfortNoise[b] + echoFloor * echo) / (comfortNoise[b] + echo + epsilon);
    }
    return floors;
}

// Decision-directed: the prior SNR mixes this frame's excess power with the last frame's clean power.
GainStage::Snr GainStage::EstimateSnr(const Bands& near, const Bands& noise, const Bands& residualEcho) {
    Snr snr;
    for (int b = 0; b < bandCount; ++b) {
        const float disturbance = noise[b] + residualEcho[b] + epsilon;
        snr.posterior[b] = std::max(near[b] / disturbance, 1.0f);
        const float update = 0.1f + 0.6f * cleanPower_[b] / (cleanPower_[b] + disturbance);
        snr.prior[b] = update * (snr.posterior[b] - 1) + (1 - update) * cleanPower_[b] / disturbance;
        smooth(smoothedSnr_[b], snr.prior[b], snrSmoothing);
    }
    return snr;
}

// The prior probability that the frame holds no speech, from its mean SNR.
float GainStage::SpeechAbsence(const Bands& floorPowers) {
    const float floorDb = powerToDb(std::max(mean(floorPowers), epsilon));
    smooth(absenceThresholdDb_, floorDb + thresholdOverFloorDb, thresholdSmoothing);

    const float snrDb = powerToDb(std::max(mean(smoothedSnr_), epsilon));
    const float presence = (snrDb - absenceThresholdDb_) / (certainSpeechDb - absenceThresholdDb_);
    return maxAbsence * (1 - std::clamp(presence, 0.0f, 1.0f));
}

Bands GainStage::BandGains(const Bands& near, const Snr& snr, const Bands& floorPowers) {
    const float absence = SpeechAbsence(floorPowers);
    Bands floors;
    Bands gains;
    for (int b = 0; b < bandCount; ++b) {
        floors[b] = std::sqrt(floorPowers[b]);
        const float presence =
            absence < maxAbsence ? speechPresence(absence, snr.prior[b], snr.posterior[b]) : 0;
        const float wiener = snr.prior[b] / (1 + snr.prior[b]);
        const float speechGain = wiener * exp_expint(snr.posterior[b] * wiener);
        gains[b] = std::clamp(presence * speechGain + (1 - presence) * floors[b], floors[b], 1.0f);
        cleanPower_[b] = near[b] * square(gains[b]);
    }
    // A band or two alone would be heard as a chirp.
    const auto openBands = std::ranges::count_if(gains, [](float gain) { return gain >= openGain; });
    return openBands > maxStrayBands ? gains : floors;
}

}  // namespace AVE::ns
