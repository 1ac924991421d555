/*
 * Two frames at a time are judged: their energies are summed while their samples, brought down to
 * 2 kHz, enter the history. If the spectrum of that history has even harmonics and the caller's
 * log ratio is high enough, the level follows the sum; otherwise the sum is dropped. The level is
 * an energy over 20 ms and is scaled to the target's measure on return.
 */
#include "framework/ve/comp/libAGC/ForegroundLevel.h"

namespace AVE::agc {
namespace {

constexpr size_t analysedFrameLength = frameLength(2000);
constexpr int framesPerAnalysis = 2;
constexpr size_t minHarmonics = 6;
constexpr float unvoicedSpread = 2.5f;
constexpr float maxIrregularity = 1.5f;
constexpr float maxSpacingRange = 2;
constexpr int32_t speechLogRatio = 500;
constexpr int settledCount = 10;
constexpr int maxVoicedCount = 32;
constexpr float attack = 0.1f;

const auto HanningWindow = makeTable<float, 128>([](int k) { return hannWindow(k + 1, 129); });

float standardDeviation(std::span<const float> values) {
    const float centre = mean(values);
    float squares = 0;
    for (const float value : values) {
        squares += square(value - centre);
    }
    return std::sqrt(squares / static_cast<float>(values.size() - 1));
}

}  // namespace

// The target is 10/8 of the mean square.
ForegroundLevel::ForegroundLevel(RealFft& fft, int rateHz, int32_t targetEnergy)
    : fft_(fft),
      levelPerEnergy_(0.8f * static_cast<float>(framesPerAnalysis * frameLength(rateHz))),
      level_(levelPerEnergy_ * static_cast<float>(targetEnergy)) {}

int32_t ForegroundLevel::AgcForegroundLevelEst(Frame frame, int32_t vadLogRatio) {
    pendingEnergy_ += static_cast<float>(scaledEnergy(frame, 0));
    AppendToHistory(frame);
    if (++pendingFrames_ == framesPerAnalysis) {
        // The harmonics are tested first because the test also updates irregularity_, which has to
        // happen even when the log ratio is low.
        if (HasEvenHarmonics() && vadLogRatio > speechLogRatio) {
            FollowVoicedEnergy();
        }
        pendingFrames_ = 0;
        pendingEnergy_ = 0;
    }
    return static_cast<int32_t>(std::min<double>(level_ / levelPerEnergy_, INT32_MAX));
}

void ForegroundLevel::AgcForegroundLevelUpdate(int32_t oldGain, int32_t newGain) {
    if (newGain > oldGain) {
        // Energy goes with the square of the gain: from 1024 to 2048 the level quadruples.
        level_ *= square(static_cast<float>(newGain) / static_cast<float>(oldGain));
    }
}

void ForegroundLevel::AppendToHistory(Frame frame) {
    std::array<int16_t, maxFrameLength / 2> buffer;
    // Halves until 20 samples are left, three times at 16 kHz, each time with a decimator of its
    // own.
    for (auto decimator = decimators_.begin(); frame.size() > analysedFrameLength; ++decimator) {
        frame = decimator->Process(frame, buffer);
    }
    slideIn(history_, frame);
}

bool ForegroundLevel::HasEvenHarmonics() {
    std::array<float, historyLength> windowed;
    std::array<Complex, historyLength / 2> spectrum;
    std::array<float, historyLength / 2 + 1> power;
    std::ranges::transform(history_, HanningWindow, windowed.begin(), std::multiplies{});
    fft_.Forward(windowed, spectrum);
    powerSpectrum(spectrum, power);

    std::array<float, historyLength / 2> buffer;
    size_t peaks = 0;
    // The first spacing counts from bin 0, so peaks at bins 8, 16 and 24 give 8, 8 and 8.
    for (size_t k = 2, previous = 0; k + 3 < power.size(); ++k) {
        if (power[k] > std::max({power[k - 2], power[k - 1], power[k + 1], power[k + 2], power[k + 3]})) {
            buffer[peaks++] = static_cast<float>(k - previous);
            previous = k;
        }
    }
    const auto spacings = std::span{buffer}.first(peaks);
    const bool enough = peaks >= minHarmonics;
    // Too few peaks drive the value towards 5; from there two analyses with perfectly even peaks
    // bring it to 1.25, below the limit.
    irregularity_ = irregularity_ / 2 + (enough ? standardDeviation(spacings) / 2 : unvoicedSpread);
    // `enough` must come first, as an empty range has no maximum.
    return enough && irregularity_ <= maxIrregularity &&
           std::ranges::max(spacings) - std::ranges::min(spacings) <= maxSpacingRange;
}

// During the first nine voiced analyses the level can only rise, while their maximum is collected.
// The tenth puts that maximum in its place, even if it is lower; from then on the level also
// falls, by a tenth of the difference at first and by 1/32 in the end.
void ForegroundLevel::FollowVoicedEnergy() {
    voicedCount_ = std::min(voicedCount_ + 1, maxVoicedCount);
    if (voicedCount_ < settledCount) {
        earlyMaximum_ = std::max(earlyMaximum_, pendingEnergy_);
    } else if (voicedCount_ == settledCount) {
        level_ = earlyMaximum_;
    }
    if (pendingEnergy_ > level_) {
        smooth(level_, pendingEnergy_, attack);
    } else if (voicedCount_ >= settledCount) {
        smooth(level_, pendingEnergy_, 1 / static_cast<float>(voicedCount_));
    }
}

}  // namespace AVE::agc
