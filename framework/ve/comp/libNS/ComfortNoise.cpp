/*
 * Tracks a background level per bin from the smoothed noise power, by following its minima over
 * windows of frames. Fill then adds noise of random phase, shaped by that level, to the bins whose
 * gain lies under the floor.
 */
#include "framework/ve/comp/libNS/ComfortNoise.h"

namespace AVE::ns {
namespace {

constexpr float initialLevel = 100;
constexpr float initialMinimum = 1e10f;
constexpr float levelSmoothing = 0.1f;
constexpr int phaseCount = 128;
// The last entry closes the circle and equals the first.
constexpr double phaseStep = 2 * std::numbers::pi / (phaseCount - 1);

const auto cos_table = makeTable<float, phaseCount>([](int k) { return std::cos(phaseStep * k); });
const auto sin_table = makeTable<float, phaseCount>([](int k) { return std::sin(phaseStep * k); });

constexpr int windowLength(int64_t estimatedFrames) {
    // Short windows at first let the level settle quickly.
    if (estimatedFrames < 100) {
        return 30;
    }
    return estimatedFrames < 500 ? 300 : 1000;
}

}  // namespace

ComfortNoise::ComfortNoise(size_t binCount) : binCount_(binCount) {
    level_.fill(initialLevel);
    minimum_.fill(initialMinimum);
}

void ComfortNoise::CNG_NoiseEst(const NoiseEstimator& noise, bool strongEcho) {
    // Strong echo holds up only the end of the window; the minima and the falling level still
    // follow the power.
    if (!strongEcho) {
        ++windowFrames_;
    }
    const bool windowEnds = windowFrames_ > windowLength(noise.EstimatedFrames());
    if (windowEnds) {
        windowFrames_ = 0;
    }
    // The level falls at once, but rises only towards the minimum of a whole window.
    const Bins& power = noise.SmoothedPower();
    for (size_t k = 0; k < binCount_; ++k) {
        if (windowEnds) {
            smooth(level_[k], minimum_[k], levelSmoothing);
            // The new window starts from this frame's power, or the old minimum would hold for
            // good.
            minimum_[k] = power[k];
        }
        if (power[k] < level_[k]) {
            smooth(level_[k], power[k], levelSmoothing);
        }
        minimum_[k] = std::min(minimum_[k], power[k]);
    }
}

void ComfortNoise::Fill(PackedSpectrum spectrum, const Bins& gains) {
    const float floorGain = std::sqrt(dbToPower(noiseFloorDb));
    for (size_t k = 1; k < spectrum.size(); ++k) {
        random_ = (random_ * 69069 + 1) & 0x7fffffff;
        // The generator keeps 31 bits, so the top 7 give an index from 0 to 127, the size of the
        // tables.
        const uint32_t phase = random_ >> 24;
        // The floor gain is about 0.178, so a gain of 0.05 leaves 0.128 to fill, and one above the
        // floor adds nothing.
        const float amplitude = 0.5f * std::sqrt(level_[k]) * std::max(floorGain - gains[k], 0.0f);
        spectrum[k] += amplitude * Complex{cos_table[phase], -sin_table[phase]};
    }
}

}  // namespace AVE::ns
