// The entry points of the noise and residual-echo suppressor. The caller serialises the calls on one state.
#pragma once

#include <cstdint>

namespace AVE {

struct NsState;

/// 0, or -1 without memory.
int Ns_Create(NsState** state);

/// Starts over. -1 for a rate other than 8, 16 or 32 kHz, which leaves the state unusable.
int Ns_Init(NsState* state, int rateHz);

/// There is one rule of suppression, so every policy selects it.
int Ns_set_policy(NsState* state, int policy);

/// Processes one 10 ms frame of the canceller's output and of the echo that it removed; `out` may be `clean`.
/// Residual echo is suppressed whenever `echo` is not silent, whatever `cancelEcho` says.
/// -1, with `out` untouched, for an unusable state or another length.
int Ns_Process(NsState* state, const int16_t* clean, const int16_t* echo, int16_t* out, int length,
               bool suppressNoise, bool cancelEcho);

/// Tells the suppressors of this process that the far end's delay has changed. Any thread.
void Ns_Set_DelayDrifting();

int Ns_Free(NsState* state);

}  // namespace AVE
