/*
 * Compares stretches of one interleaved signal with each other by correlation. find_synch ranks
 * candidate positions by raw correlation, coarsely first and then more finely; Quality then
 * normalises the match at the chosen period and adds a bonus for quiet signals. isSilence is a
 * separate test, with which a caller can skip the search. The functions keep no state between
 * calls and read only the sizes and strides in SpliceSearch.
 */
#include "framework/ve/comp/jbmapa/SpliceSearch.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::apa {
namespace {

constexpr float fullScale = 32768;
constexpr float silenceDb = -65;
constexpr float quietDb = -40;
constexpr float maxQuietBonus = 2;
constexpr int silenceParts = 10;
constexpr int finestStep = 5;

struct Similarity {
    float correlation;
    float energy;
};

/// Correlates every `stride`-th of `length` samples from two positions.
int64_t cross_correlation_self(Samples input, int first, int second, int length, int stride) {
    // Each product fits in an int, but a sum of a few full-scale products does not, hence 64 bits.
    int64_t total = 0;
    for (int k = 0; k < length; k += stride) {
        total += input[first + k] * input[second + k];
    }
    return total;
}

// Dividing by the geometric mean of both energies keeps the correlation within -1 to 1. The floor
// of 1 avoids a division by zero on digital silence, whose correlation is then 0.
Similarity normalized_cross_correlation_self(Samples input, int lag, int length, int stride) {
    const auto correlate = [&](int first, int second) {
        return static_cast<float>(cross_correlation_self(input, first, second, length, stride));
    };
    const float energy = std::max(1.0f, std::sqrt(correlate(lag, lag) * correlate(0, 0)));
    return {correlate(lag, 0) / energy, energy};
}

// Falls linearly with the level: 2 at -65 dB or below, 1 at -52.5 dB, 0 from -40 dB up.
float apa_getQualityIncreaseForLowEnergy(float energyDb) {
    return maxQuietBonus * (quietDb - std::clamp(energyDb, silenceDb, quietDb)) / (quietDb - silenceDb);
}

}  // namespace

bool SpliceSearch::isSilence(Samples input) const {
    const int partLength = segmentLength / silenceParts;
    const float limit = dbToPower(silenceDb) * static_cast<float>(partLength);
    float energy = 0;
    for (int i = 0; i < segmentLength; ++i) {
        energy += square(input[i] / fullScale);
        // Judging the parts one by one keeps a short click from being averaged away. With 480
        // samples the sum is checked at i = 48, 96 and so on to 432, and at the last sample, 479.
        if ((i > 0 && i % partLength == 0) || i + 1 == segmentLength) {
            if (energy > limit) {
                return false;
            }
            energy = 0;
        }
    }
    return true;
}

int SpliceSearch::find_synch(Samples input, Range range) const {
    // A position between two channels would swap them in the splice.
    const auto aligned = [this](int length) { return length / channels * channels; };
    int best = range.start;
    // With a subsampling of 1 the first pass visits every position and is also the last. The step
    // cannot reach 0: a step of one sample per channel returns before it is halved.
    for (int step = correlationSubsampling * channels;; step = aligned(step / 2)) {
        int64_t largest = std::numeric_limits<int64_t>::min();
        for (int position = range.start; position < range.end; position += step) {
            const int64_t correlation = cross_correlation_self(input, range.origin + position, range.origin,
                                                               segmentLength, waveformSubsampling * channels);
            // On equal correlations, as in a constant signal, the flag lets the caller favour one
            // end of the range.
            if (correlation > largest || (correlation == largest && range.laterWinsTies)) {
                largest = correlation;
                best = position;
            }
        }
        if (step <= std::max(finestStep, channels)) {
            return best;
        }
        const int length = range.end - range.start;
        // Halves the range around the best position. For 120 to 480 with the best at 300, the next
        // pass covers 210 to 390.
        range.start = std::max(best - aligned(length / 4), range.start);
        range.end = std::min(range.start + length / 2, range.end);
    }
}

float SpliceSearch::Quality(Samples input, int period) const {
    Similarity loudest{};
    for (int channel = 0; channel < channels; ++channel) {
        const auto at = [&](int lag) {
            // A lag that would read past the input is replaced by the period itself. In a frame of
            // 960 samples with a segment of 480, period 300 fits, but twice that needs 1080.
            const bool fits = segmentLength + lag <= std::ssize(input);
            return normalized_cross_correlation_self(input.subspan(channel), fits ? lag : period,
                                                     segmentLength, 2 * channels);
        };
        Similarity result = at(period);
        if (result.correlation > 0) {
            // A periodic signal also matches at two periods, and behaves alike at the two half periods.
            const Similarity twice = at(2 * period);
            const Similarity oneAndAHalf = at(3 * period / 2);
            const Similarity half = at(period / 2);
            // A sine gives 1 * 1 + (-1) * (-1) = 2, the most this sum can reach.
            result = {result.correlation * twice.correlation + oneAndAHalf.correlation * half.correlation,
                      result.energy + twice.energy + oneAndAHalf.energy + half.energy};
        }
        // The channel with the most energy decides alone. Energies are at least 1, so the first
        // channel always replaces the empty start value.
        if (result.energy > loudest.energy) {
            loudest = result;
        }
    }
    const float energyDb =
        powerToDb(loudest.energy / (static_cast<float>(segmentLength) * square(2 * fullScale)));
    return loudest.correlation + apa_getQualityIncreaseForLowEnergy(energyDb);
}

}  // namespace AVE::apa
