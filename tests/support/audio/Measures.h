// Measures mono 16-bit signals. Any thread.
#pragma once

#include "tests/support/audio/Signals.h"

namespace test::audio {

inline constexpr double fullScale = 32768;

size_t sampleCount(int rateHz, double seconds);

/// The end of a signal, or all of a shorter one.
SampleView lastSeconds(SampleView signal, int rateHz, double seconds);

/// The RMS level in dBFS. Digital silence reads -120.
double levelDb(SampleView signal);

/// The median pitch, 60 to 500 Hz, of the clearly periodic stretches; 0 if there are none.
double pitchHz(SampleView signal, int rateHz);

}  // namespace test::audio
