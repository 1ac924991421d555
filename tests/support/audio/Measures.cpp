/*
 * Measures levels from the mean square and pitch from the autocorrelation. pitchHz() cuts the
 * signal into windows, gets a period for each from periodOf() and takes the median, so that a few
 * misread windows hardly matter.
 */
#include "tests/support/audio/Measures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace test::audio {
namespace {

constexpr int lowestPitchHz = 60;
constexpr int highestPitchHz = 500;
constexpr double periodicCorrelation = 0.85;

double dot(SampleView a, SampleView b) {
    // The 64-bit start value sets the width of the sum: two full-scale products of 2^30 would
    // already overflow an int.
    return static_cast<double>(std::inner_product(a.begin(), a.end(), b.begin(), int64_t{0}));
}

/// The first strong peak of the autocorrelation, since every multiple of a period is one too; 0 if none.
size_t periodOf(SampleView window, int rateHz) {
    // Half the window is the reference, so that every lag below its length has a full stretch to
    // compare with.
    const SampleView start = window.first(window.size() / 2);
    const double startEnergy = dot(start, start);
    double previous = 1;
    bool rising = false;
    for (size_t lag = rateHz / highestPitchHz; lag < start.size(); ++lag) {
        const SampleView later = window.subspan(lag, start.size());
        // The 1 keeps digital silence from dividing zero by zero.
        const double correlation = dot(start, later) / (std::sqrt(startEnergy * dot(later, later)) + 1);
        // A peak shows one step late, when the correlation falls again, hence lag - 1.
        if (rising && correlation < previous && previous > periodicCorrelation) {
            return lag - 1;
        }
        rising = correlation > previous;
        previous = correlation;
    }
    return 0;
}

}  // namespace

size_t sampleCount(int rateHz, double seconds) {
    return static_cast<size_t>(std::lround(rateHz * seconds));
}

SampleView lastSeconds(SampleView signal, int rateHz, double seconds) {
    return signal.last(std::min(signal.size(), sampleCount(rateHz, seconds)));
}

double levelDb(SampleView signal) {
    const double meanSquare = signal.empty() ? 0 : dot(signal, signal) / static_cast<double>(signal.size());
    // The floor turns silence and an empty signal into 10 * -12 = -120 dB instead of minus
    // infinity.
    return 10 * std::log10(std::max(meanSquare / (fullScale * fullScale), 1e-12));
}

double pitchHz(SampleView signal, int rateHz) {
    const size_t length = 2 * rateHz / lowestPitchHz;
    std::vector<size_t> periods;
    for (size_t at = 0; at + length <= signal.size(); at += length) {
        if (const size_t period = periodOf(signal.subspan(at, length), rateHz)) {
            periods.push_back(period);
        }
    }
    std::ranges::sort(periods);
    return periods.empty() ? 0 : rateHz / static_cast<double>(periods[periods.size() / 2]);
}

}  // namespace test::audio
