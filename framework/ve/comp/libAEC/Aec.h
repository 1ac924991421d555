// The entry points of the echo canceller's core. The caller serialises the calls on one state.
#pragma once

#include <cstdint>

namespace AVE {

struct AecState;

/// 0, or -1 without memory.
int Aec_Creat(AecState** state);

/// Starts over. -1 unless the block has 64 or 128 samples and there are 2 to 6 partitions.
int Aec_Init(AecState* state, int blockLength, int partitions, int rateHz);

/// Cancels the echo of `far` in `near`; `echo` receives what was removed. -1 before Aec_Init.
int Aec_ProcessBlock(AecState* state, const int16_t* near, const int16_t* far, int16_t* out, int16_t* echo);

int Aec_Free(AecState* state);

}  // namespace AVE
