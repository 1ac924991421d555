// The entry points of the far-end alignment and of its sample rings. The caller serialises the calls on one
// estimator, which shares its far ring between the render side and the capture side.
#pragma once

#include <cstdint>

namespace AVE {

struct DelayEstimator;
class SampleRing;

/// What the capture loop needs to cut its frames into the canceller's blocks and to join them again.
struct CaptureFraming {
    int subBlockLength;
    int blockLength;
    SampleRing* near;
    SampleRing* out;
    SampleRing* echo;
};

/// 0, or -1 without memory.
int DelayEstimator_Create(DelayEstimator** estimator);

/// Starts over with empty rings. -1 for a rate other than 8, 16 or 32 kHz.
int DelayEstimator_Init(DelayEstimator* estimator, int rateHz);

/// The estimator must be initialised.
CaptureFraming DelayEstimator_Framing(DelayEstimator* estimator);

/// Queues far samples; those beyond 16000 are dropped. -1 for a null pointer.
int DelayEstimator_BufferFarend(DelayEstimator* estimator, const int16_t* far, int count);

/// The far block for a near block, valid until the next call; null if the estimator is not initialised.
const int16_t* DelayEstimator_Align(DelayEstimator* estimator, const int16_t* near);

int DelayEstimator_Free(DelayEstimator* estimator);

// These three return 0, or -1 for a null argument or without memory.
int DelayEstimator_CreateBuffer(SampleRing** ring, int capacity);
int DelayEstimator_InitBuffer(SampleRing* ring);
int DelayEstimator_FreeBuffer(SampleRing* ring);

// These four return a number of samples, 0 for a null ring.
int DelayEstimator_WriteBuffer(SampleRing* ring, const int16_t* samples, int count);
/// Points `*samples` into the ring or at `scratch`. With `samples` null, always copies to `scratch`.
int DelayEstimator_ReadBuffer(SampleRing* ring, const int16_t** samples, int16_t* scratch, int count);
int DelayEstimator_MoveReadPtr(SampleRing* ring, int count);
int DelayEstimator_available_read(const SampleRing* ring);

}  // namespace AVE
