// The entry points of the automatic gain control. An analog part steers a microphone level, the device's or
// a virtual one that Agc_VirtualMic applies; a digital part compresses and limits. Frames are 10 ms at 8, 16
// or 32 kHz, as an array of bands: the first is analysed, and all get its gains.
// The caller serialises the calls on one state. Functions return 0, or -1 on failure.
#pragma once

#include <cstdint>

namespace AVE {

struct AgcState;

enum class AgcMode { saturationOnly = 0, adaptiveAnalog = 1, adaptiveDigital = 2, fixedDigital = 3 };

enum class AgcError : int16_t { none = 0, unspecified = 18000, uninitialised = 18002, badParameter = 18004 };

struct AgcConfig {
    int16_t targetLevelDb = 3;         ///< The limiter's, below full scale: 0 to 31.
    int16_t analogTargetLevelDb = 14;  ///< Below full scale: 0 to 49, and at least 5 in the analog mode.
    int16_t compressionGainDb = 0;
    uint8_t limiterEnable = 1;       ///< 0 or 1.
    uint8_t attenuationAllowed = 1;  ///< 0 keeps the virtual microphone at unity gain or above.
};

int Agc_Create(AgcState** state);

/// Starts over; a null `config` is the default one. The adaptive digital mode has its own range of levels,
/// 0 to 255.
int Agc_Init(AgcState* state, int minLevel, int maxLevel, AgcMode mode, int rateHz, const AgcConfig* config);

int Agc_set_config(AgcState* state, AgcConfig config);

/// Why the last configuration was refused.
AgcError Agc_LastError(const AgcState* state);

/// Applies the virtual level in place (127 is unity, 255 is +25 dB, 0 is -20 dB) and measures the result for
/// Agc_Process, which is to be given `*levelOut`. A `levelIn` other than the last one restarts at 127.
int Agc_VirtualMic(AgcState* state, int16_t* const* bands, int bandCount, int samples, int levelIn,
                   int* levelOut);

/// Measures a frame for Agc_Process, for a caller that sets a real microphone's level.
int Agc_AddMic(AgcState* state, const int16_t* const* bands, int bandCount, int samples);

/// Compresses `in` to `out`, which may be the same, and recommends the next level. With `echo` it never
/// rises.
int Agc_Process(AgcState* state, const int16_t* const* in, int bandCount, int samples, int16_t* const* out,
                int levelIn, int* levelOut, bool echo, uint8_t* saturationWarning);

int Agc_Free(AgcState* state);

}  // namespace AVE
