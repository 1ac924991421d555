// The entry points of the play-out time stretch, with which a jitter buffer shrinks or grows its delay.
// Interleaved 16-bit frames of 20 ms. The caller serialises the calls on one state.
#pragma once

#include <cstdint>

namespace AVE {

struct apa_state_t;

enum ApaStatus : int {
    apaOk = 0,
    apaBadArgument = 1,
    apaNoMemory = 2,  ///< From ae_apa_init.
    apaNoRate = 2,    ///< From ae_apa_exec.
    apaBadLength = 3,
    apaHistoryOverflow = 5,
};

int ae_apa_init(apa_state_t** state);

/// Forgets the format and the history, and restores the default scale, quality and complexity.
void ae_apa_reset(apa_state_t* state);

/// Resets, then sets the format: 1000 to 48000 Hz, at least one channel.
int ae_apa_set_rate(apa_state_t* state, int rateHz, int channels);

/// The output's length in percent of the input's, 50 to 150.
int ae_apa_set_scale(apa_state_t* state, int percent);

/// The quality that a splice must reach (-2 to 3.1), and by how many steps (1 to 20) that may fall and rise.
int ae_apa_set_quality(apa_state_t* state, float quality, int qualityred, int qualityrise);

/// Correlates every n-th sample, at every n-th position; both 1 to 1000.
int ae_apa_set_complexity_options(apa_state_t* state, int waveformSubsampling, int correlationSubsampling);

/// Scales one frame by at most `maxChange` samples, or freely if that is 0. `out` is another buffer than
/// `in`, with room for 1.75 frames. `*outCount` is 0 on failure.
int ae_apa_exec(apa_state_t* state, const int16_t* in, int count, int maxChange, int16_t* out,
                uint16_t* outCount);

/// Frees the state and nulls the pointer.
int ae_apa_exit(apa_state_t** state);

}  // namespace AVE
