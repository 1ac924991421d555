/*
 * Wraps the aligner and the sample rings in functions that take plain pointers and report failure
 * by return value. Far samples queue in the far ring until a capture call aligns a near block,
 * which draws them out through the aligner. The other three rings are only created and cleared
 * here; the capture loop gets them through the framing and works them with the buffer functions.
 */
#include "framework/ve/comp/libDelayEstimate/DelayEstimate.h"

#include "framework/ve/comp/common/Numeric.h"
#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/libDelayEstimate/FarEndAligner.h"

namespace AVE {

struct DelayEstimator {
    static constexpr int farCapacity = 16000;
    // 160 + 128 samples.
    static constexpr int captureCapacity = 288;  // A sub-block and a block at 32 kHz.

    // The rings allocate without throwing, so a failed allocation shows only here.
    bool IsValid() const { return far.IsValid() && near.IsValid() && out.IsValid() && echo.IsValid(); }

    SampleRing far{farCapacity};
    SampleRing near{captureCapacity};
    SampleRing out{captureCapacity};
    SampleRing echo{captureCapacity};
    std::optional<delay::FarEndAligner> aligner;
};

int DelayEstimator_Create(DelayEstimator** estimator) {
    return createState(estimator);
}

int DelayEstimator_Init(DelayEstimator* estimator, int rateHz) {
    if (!estimator || !isSpeechRate(rateHz)) {
        return -1;
    }
    for (SampleRing* ring : {&estimator->far, &estimator->near, &estimator->out, &estimator->echo}) {
        DelayEstimator_InitBuffer(ring);
    }
    // The aligner keeps a reference to the far ring, so the estimator must stay where it is in
    // memory. Replacing the aligner also drops its history, its delay and its lock.
    estimator->aligner.emplace(estimator->far, rateHz);
    return 0;
}

CaptureFraming DelayEstimator_Framing(DelayEstimator* estimator) {
    const int blockLength = estimator->aligner->BlockLength();
    // 80 samples for blocks of 64, or 160 for blocks of 128: four sub-blocks make exactly five
    // blocks.
    return {.subBlockLength = blockLength * 5 / 4,
            .blockLength = blockLength,
            .near = &estimator->near,
            .out = &estimator->out,
            .echo = &estimator->echo};
}

int DelayEstimator_BufferFarend(DelayEstimator* estimator, const int16_t* far, int count) {
    if (!estimator || !far) {
        return -1;
    }
    // The number stored is not passed on, so 0 is returned even when a full ring drops samples.
    DelayEstimator_WriteBuffer(&estimator->far, far, count);
    return 0;
}

const int16_t* DelayEstimator_Align(DelayEstimator* estimator, const int16_t* near) {
    if (!estimator || !estimator->aligner || !near) {
        return nullptr;
    }
    // Reads a whole block from the pointer, 64 or 128 samples, whatever the caller has there.
    return estimator->aligner->Align({near, near + estimator->aligner->BlockLength()}).data();
}

int DelayEstimator_Free(DelayEstimator* estimator) {
    return freeState(estimator);
}

int DelayEstimator_CreateBuffer(SampleRing** ring, int capacity) {
    return createState(ring, capacity);
}

int DelayEstimator_InitBuffer(SampleRing* ring) {
    if (!ring) {
        return -1;
    }
    ring->Clear();
    return 0;
}

int DelayEstimator_FreeBuffer(SampleRing* ring) {
    return freeState(ring);
}

int DelayEstimator_WriteBuffer(SampleRing* ring, const int16_t* samples, int count) {
    // The count is checked before the span is built, as a negative one would put its end before
    // its start.
    return ring && samples && count > 0 ? ring->Write({samples, samples + count}) : 0;
}

int DelayEstimator_ReadBuffer(SampleRing* ring, const int16_t** samples, int16_t* scratch, int count) {
    if (!ring || !scratch || count < 0) {
        return 0;
    }
    const auto read = ring->Read({scratch, scratch + count});
    if (samples) {
        *samples = read.data();
    } else if (read.data() != scratch) {
        // Read points into the ring unless the samples wrap, and a caller who passes no `samples`
        // could not learn that address.
        std::ranges::copy(read, scratch);
    }
    return static_cast<int>(read.size());
}

int DelayEstimator_MoveReadPtr(SampleRing* ring, int count) {
    return ring ? ring->MoveReadPosition(count) : 0;
}

int DelayEstimator_available_read(const SampleRing* ring) {
    return ring ? ring->Available() : 0;
}

}  // namespace AVE
