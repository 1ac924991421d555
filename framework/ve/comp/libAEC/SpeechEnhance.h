// Cleans the microphone signal: aligns the played sound with it, cancels its echo, then suppresses noise and
// residual echo. Mono, 16 bits, at 8, 16 or 32 kHz. There is no lock: the caller serialises the render side's
// SpeechEnhance_BufferFarend and the capture side's SpeechEnhance_Process.
#pragma once

#include <cstdint>

namespace AVE {

struct SpeechEnhance;

enum SpeechEnhanceStatus : int {
    speechEnhanceOk = 0,
    speechEnhanceBadRate = 1,
    speechEnhanceNullPointer = 2,
    speechEnhanceBadLength = 4,
    speechEnhanceUninitialised = 5,
    speechEnhanceNoMemory = 6,
    speechEnhanceNoSuppressor = 7,
};

/// Null on failure, with the reason in `*error`.
SpeechEnhance* SpeechEnhance_Creat(int* error);

/// Starts over. The three rates must be equal; a failure leaves the handle uninitialised.
int SpeechEnhance_Init(SpeechEnhance* handle, int nearRateHz, int farRateHz, int outRateHz);

/// Queues played samples, up to 16000; the rest is dropped. -1 for null samples.
int SpeechEnhance_BufferFarend(SpeechEnhance* handle, const int16_t* far, int count);

/// Processes a whole number of 10 ms frames; `out` may be `near`. An uninitialised handle copies.
int SpeechEnhance_Process(SpeechEnhance* handle, const int16_t* near, int count, int16_t* out, int* outCount,
                          bool cancelEcho, bool suppressNoise);

/// With flag 1, initialises again at the working rate. Always 0.
int SpeechEnhance_Reset(SpeechEnhance* handle, int flag);

int SpeechEnhance_Free(SpeechEnhance* handle);

}  // namespace AVE
