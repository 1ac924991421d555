/*
 * Works out once, for each bin, the two neighbouring bands it lies between and its weight in each.
 * Summing into bands splits a bin's value between the two without loss; going back to bins
 * interpolates, so equal bands give equal bins.
 */
#include "framework/ve/comp/libNS/BarkBands.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::ns {
namespace {

double toBark(double hertz) {
    return 13 * std::atan(0.00076 * hertz) + 3.5 * std::atan(square(hertz / 7500));
}

}  // namespace

BarkBands::BarkBands(int rateHz, size_t binCount) : binCount_(binCount) {
    const double topHz = rateHz / 2.0;
    for (size_t k = 0; k < binCount; ++k) {
        const double hertz = topHz * static_cast<double>(k) / static_cast<double>(binCount);
        // Every bin lies below half the sample rate, so the position stays under 23 and `left + 1`
        // is at most 23, the last band. A bin at exactly half the rate would break this.
        const double position = (bandCount - 1) * toBark(hertz) / toBark(topHz);
        const auto left = static_cast<int>(position);
        places_[k] = {left, static_cast<float>(position - left)};
    }
}

Bands BarkBands::Bin2Bark(const Bins& bins) const {
    Bands bands{};
    for (size_t k = 0; k < binCount_; ++k) {
        const auto [left, rightWeight] = places_[k];
        bands[left] += (1 - rightWeight) * bins[k];
        bands[left + 1] += rightWeight * bins[k];
    }
    return bands;
}

Bins BarkBands::Bark2Bin(const Bands& bands) const {
    Bins bins{};
    for (size_t k = 0; k < binCount_; ++k) {
        const auto [left, rightWeight] = places_[k];
        bins[k] = (1 - rightWeight) * bands[left] + rightWeight * bands[left + 1];
    }
    return bins;
}

}  // namespace AVE::ns
