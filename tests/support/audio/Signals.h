// Makes and combines mono 16-bit signals; the same arguments always give the same samples. Levels are RMS,
// in dB relative to a full-scale square wave. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace test::audio {

using Samples = std::vector<int16_t>;
using SampleView = std::span<const int16_t>;

Samples silence(int rateHz, double seconds);
Samples tone(int rateHz, double seconds, double hertz, double levelDb);
Samples whiteNoise(int rateHz, double seconds, double levelDb, unsigned seed = 1);

/// Clips what does not fit.
Samples amplified(SampleView signal, double gainDb);
Samples atLevel(SampleView signal, double levelDb);

/// As long as `a`, with `b` added from its start.
Samples mixed(SampleView a, SampleView b);

Samples joined(SampleView a, SampleView b);

/// As long as the signal, which starts `count` samples later.
Samples delayed(SampleView signal, size_t count);

/// The way from a loudspeaker to the microphone.
struct EchoPath {
    double delayMs = 8;
    double reverberationMs =
        0;  ///< Reflections follow the direct sound, and take this long to fall by 60 dB.
    double lossDb = 6;
};

Samples echoOf(SampleView played, int rateHz, const EchoPath& path = {});

}  // namespace test::audio
