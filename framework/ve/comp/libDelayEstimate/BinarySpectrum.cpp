/*
 * Keeps a sliding window of 128 samples, transforms it for each new block, and sets one bit for
 * each of 32 adjacent bins that exceeds its own running mean. Far and near each need their own
 * instance, since the window and the means carry over from block to block.
 */
#include "framework/ve/comp/libDelayEstimate/BinarySpectrum.h"

#include "framework/ve/comp/common/FixedPoint.h"
#include "framework/ve/comp/common/Numeric.h"

namespace AVE::delay {
namespace {

// Bins are 62.5 Hz wide at 8 kHz and 125 Hz above, so the bands start at 750 Hz and 1125 Hz.
constexpr int kBandFirstNarrowband = 12;
constexpr int kBandFirstWideband = 9;
constexpr int meanShift = 6;

}  // namespace

BinarySpectrum::BinarySpectrum(int rateHz)
    : firstBin_(rateHz >= 16000 ? kBandFirstWideband : kBandFirstNarrowband) {}

uint32_t BinarySpectrum::Analyse(std::span<const int16_t> block) {
    std::array<int16_t, analysisLength / 2> low;
    if (block.size() > low.size()) {
        block = lowBand_.Process(block, low);
    }
    slideIn(samples_, block);
    return BinarySpectrumFix(DelayEstimator_TimeToFrequencyDomain(samples_));
}

uint32_t BinarySpectrum::BinarySpectrumFix(const FixedSpectrum& spectrum) {
    // Read once before the loop, because the first band seeded sets hasMeans_ and the other bands
    // of that block must still be seeded.
    const bool seedsMeans = !hasMeans_;
    uint32_t bits = 0;
    for (int band = 0; band < bandCount; ++band) {
        // Each block has its own scale, so all are brought to Q15 before they meet the means.
        const int32_t magnitude = spectrum.magnitudes[firstBin_ + band] << (15 - spectrum.qDomain);
        if (seedsMeans && magnitude > 0) {
            means_[band] = magnitude / 2;
            hasMeans_ = true;
        }
        approach(means_[band], magnitude, meanShift);
        if (magnitude > means_[band]) {
            bits |= uint32_t{1} << band;
        }
    }
    return bits;
}

}  // namespace AVE::delay
