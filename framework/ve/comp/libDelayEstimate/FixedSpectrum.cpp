/*
 * Scales a block up to use the 16-bit range, windows it, runs an in-place complex FFT with a zero
 * imaginary part, and takes the magnitude of each bin. The scaling is reported as qDomain, so that
 * callers can undo it. The FFT's seven halvings divide by 128, which makes its results means
 * rather than sums.
 */
#include "framework/ve/comp/libDelayEstimate/FixedSpectrum.h"

#include "framework/ve/comp/common/FixedPoint.h"
#include "framework/ve/comp/common/Numeric.h"

namespace AVE::delay {
namespace {

using std::numbers::pi;

constexpr int half = analysisLength / 2;

struct FixedComplex {
    int16_t re;
    int16_t im;
};
using Points = std::array<FixedComplex, analysisLength>;

// The rising half of a square-root Hann window in Q14, ending at exactly one.
const auto SpeechEnhance_kSqrtHanning = makeTable<int16_t, half + 1>(
    [](int i) { return 16384 * (i == half ? 1 : std::sin(pi * i / (analysisLength + 1))); });

// Three quarters of a period in Q15: the cosine starts a quarter in.
const auto sineTable =
    makeTable<int16_t, analysisLength * 3 / 4>([](int i) { return 32767 * std::sin(pi * i / half); });

void DelayEst_ComplexBitReverse(Points& points) {
    for (int i = 1, reversed = 0; i < analysisLength; ++i) {
        // Counts upwards from the top bit: after 0 come 64, 32 and 96.
        int bit = half;
        for (; reversed & bit; bit >>= 1) {
            reversed ^= bit;
        }
        reversed |= bit;
        // Swaps each pair once; without the test the second visit would undo the first.
        if (i < reversed) {
            std::swap(points[i], points[reversed]);
        }
    }
}

// Radix 2 on bit-reversed input. Each stage halves its results, with rounding, so that they stay in 16 bits.
void DelayEst_ComplexFFT(Points& points) {
    const auto halvedSum = [](int64_t value, int64_t turnedQ15) {
        // The extra 1 << 15 rounds a half up: a sum of 151 becomes 76. The sum can pass 32 bits,
        // and a turned value can exceed 16, hence the wide type and the saturation.
        return saturate<int16_t>(((value << 15) + turnedQ15 + (1 << 15)) >> 16);
    };
    for (int distance = 1; distance < analysisLength; distance *= 2) {
        for (int m = 0; m < distance; ++m) {
            // In the last stage the angle reaches 63, so the cosine is read at 63 + 32 = 95, the
            // table's last entry.
            const int angle = m * half / distance;
            const int64_t cosine = sineTable[angle + analysisLength / 4];
            const int64_t sine = sineTable[angle];
            for (int i = m; i < analysisLength; i += 2 * distance) {
                // Both points are copied first, because the results overwrite them.
                const FixedComplex a = points[i];
                const FixedComplex b = points[i + distance];
                const int64_t re = cosine * b.re + sine * b.im;
                const int64_t im = cosine * b.im - sine * b.re;
                points[i] = {halvedSum(a.re, re), halvedSum(a.im, im)};
                points[i + distance] = {halvedSum(a.re, -re), halvedSum(a.im, -im)};
            }
        }
    }
}

}  // namespace

FixedSpectrum DelayEstimator_TimeToFrequencyDomain(const std::array<int16_t, analysisLength>& samples) {
    // The magnitude of -32768 does not fit in 16 bits, so it is saturated to 32767.
    FixedSpectrum spectrum{.qDomain = normalisationShift(saturate<int16_t>(peakMagnitude(samples)))};

    Points points;
    for (int i = 0; i < analysisLength; ++i) {
        // The window is mirrored about sample 64, which keeps its full value, while sample 0 is
        // weighted by zero.
        const int32_t weight = SpeechEnhance_kSqrtHanning[std::min(i, analysisLength - i)];
        points[i] = {static_cast<int16_t>((samples[i] << spectrum.qDomain) * weight >> 14), 0};
    }
    DelayEst_ComplexBitReverse(points);
    DelayEst_ComplexFFT(points);

    // The input is real, so the bins above 64 would only mirror these.
    for (int k = 0; k <= half; ++k) {
        // Two squares of up to 2^30 add up to 2^31, which needs the unsigned type; the root, at
        // most 46340, fits in 16 bits.
        const uint32_t power =
            square<uint32_t>(std::abs(points[k].re)) + square<uint32_t>(std::abs(points[k].im));
        spectrum.magnitudes[k] = static_cast<uint16_t>(sqrtFloor(power));
    }
    return spectrum;
}

}  // namespace AVE::delay
