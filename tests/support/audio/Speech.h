// Synthetic speech, spoken by espeak-ng. Any thread.
#pragma once

#include "tests/support/audio/Signals.h"

namespace test::audio {

/// Two voices with different texts, for the two ends of a call.
enum class Speaker { man, woman };

/// Continuous talk with its natural pauses, which count in the level. Throws if espeak-ng fails.
Samples speech(int rateHz, double seconds, double levelDb, Speaker speaker = Speaker::man);

}  // namespace test::audio
