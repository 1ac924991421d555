/*
 * Makes sine tones as 16-bit samples and measures samples two ways: by their overall level, and by
 * the part of their energy that one frequency holds.
 */
#include "tests/support/media/Sounds.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace test {
namespace {

constexpr int stretchesPerSecond = 50;

double radiansPerFrame(platform::AudioFormat format, double hz) {
    return 2 * std::numbers::pi * hz / format.sampleRate;
}

}  // namespace

std::vector<std::int16_t> makeTone(platform::AudioFormat format, double hz, double seconds,
                                   double amplitude) {
    std::vector<std::int16_t> samples;
    for (long frame = 0; frame < std::lround(seconds * format.sampleRate); ++frame) {
        const double level = amplitude * std::sin(radiansPerFrame(format, hz) * static_cast<double>(frame));
        // One insert writes the level to all channels of the frame, so they carry the same wave.
        samples.insert(samples.end(), format.channels, static_cast<std::int16_t>(level));
    }
    return samples;
}

double loudness(std::span<const std::int16_t> samples) {
    double energy = 0;
    for (const double sample : samples) {
        energy += sample * sample;
    }
    return samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

double toneShare(std::span<const std::int16_t> samples, platform::AudioFormat format, double hz) {
    const int frames = format.sampleRate / stretchesPerSecond;
    double toneEnergy = 0;
    double energy = 0;
    // A tail shorter than a stretch adds to neither energy: of 2000 frames at 44100 Hz, two
    // stretches of 882 count and 236 are left out.
    for (; std::ssize(samples) >= frames * format.channels;
         samples = samples.subspan(frames * format.channels)) {
        std::complex<double> sum;
        for (int frame = 0; frame < frames; ++frame) {
            const double sample = samples[frame * format.channels];
            sum += sample * std::polar(1.0, radiansPerFrame(format, hz) * frame);
            energy += sample * sample;
        }
        // For a sine of amplitude A at `hz`, the norm is near A²n²/4 over n frames. This term is
        // then about A²n/2, which is the sine's own energy, so its share comes out near 1.
        toneEnergy += 2 * std::norm(sum) / frames;
    }
    return energy > 0 ? toneEnergy / energy : 0;
}

}  // namespace test
