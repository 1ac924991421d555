/*
 * Builds signals sample by sample: generate() evaluates a formula for each index, and toSample()
 * rounds and clips the result, so sums and gains may exceed 16 bits on the way. Random parts come
 * from seeded generators and therefore repeat.
 */
#include "tests/support/audio/Signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/audio/Measures.h"

namespace test::audio {
namespace {

int16_t toSample(double value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

double toFactor(double db) {
    // Divides by 20 because the factor is for amplitudes, not power: -20 dB gives 0.1.
    return std::pow(10, db / 20);
}

template <typename Formula>
Samples generate(size_t count, Formula sampleAt) {
    Samples signal(count);
    for (size_t i = 0; i < count; ++i) {
        signal[i] = toSample(sampleAt(i));
    }
    return signal;
}

}  // namespace

Samples silence(int rateHz, double seconds) {
    return Samples(sampleCount(rateHz, seconds));
}

Samples tone(int rateHz, double seconds, double hertz, double levelDb) {
    // A sine's peak is sqrt2 times its RMS: at -20 dB it is 32768 * 1.414 * 0.1, about 4634. Above
    // about -3 dB the tops clip.
    const double amplitude = fullScale * std::numbers::sqrt2 * toFactor(levelDb);
    const double step = 2 * std::numbers::pi * hertz / rateHz;
    return generate(sampleCount(rateHz, seconds), [&](size_t i) { return amplitude * std::sin(step * i); });
}

Samples whiteNoise(int rateHz, double seconds, double levelDb, unsigned seed) {
    std::mt19937 random(seed);
    // With a mean of 0, the standard deviation is the RMS level.
    std::normal_distribution<double> normal(0, fullScale * toFactor(levelDb));
    return generate(sampleCount(rateHz, seconds), [&](size_t) { return normal(random); });
}

Samples amplified(SampleView signal, double gainDb) {
    const double factor = toFactor(gainDb);
    return generate(signal.size(), [&](size_t i) { return factor * signal[i]; });
}

Samples atLevel(SampleView signal, double wantedDb) {
    // Silence reads -120 dB, so the gain stays finite and zeros remain zeros.
    return amplified(signal, wantedDb - levelDb(signal));
}

Samples mixed(SampleView a, SampleView b) {
    return generate(a.size(), [&](size_t i) { return a[i] + (i < b.size() ? b[i] : 0); });
}

Samples joined(SampleView a, SampleView b) {
    return generate(a.size() + b.size(), [&](size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; });
}

Samples delayed(SampleView signal, size_t count) {
    return generate(signal.size(), [&](size_t i) { return i < count ? 0 : signal[i - count]; });
}

Samples echoOf(SampleView played, int rateHz, const EchoPath& path) {
    constexpr double reflectionSpacingSeconds = 0.0005;
    constexpr double reflectionStrength = 0.25;
    const size_t tail = sampleCount(rateHz, path.reverberationMs / 1000);
    const size_t spacing = sampleCount(rateHz, reflectionSpacingSeconds);

    std::mt19937 random(1);
    std::normal_distribution<double> normal(0, reflectionStrength);
    std::vector<double> echo(played.begin(), played.end());
    for (size_t lag = spacing; lag < tail; lag += spacing) {
        // The random weights fade evenly in dB, reaching -30 dB halfway through the tail. Without
        // reverberation the tail is 0, and only the direct sound remains.
        const double weight = normal(random) * toFactor(-60.0 * lag / tail);
        for (size_t i = lag; i < echo.size(); ++i) {
            // Reads from `played`, not `echo`, so that reflections are not reflected again.
            echo[i] += weight * played[i - lag];
        }
    }
    const double factor = toFactor(-path.lossDb);
    const Samples heard = generate(echo.size(), [&](size_t i) { return factor * echo[i]; });
    // The reflections change the energy, so the level is set anew to lossDb below the played
    // signal. The delay comes last, as its leading silence would lower the measured level.
    return delayed(atLevel(heard, levelDb(played) - path.lossDb), sampleCount(rateHz, path.delayMs / 1000));
}

}  // namespace test::audio
