/*
 * Chains delay alignment, echo cancellation and noise suppression behind one handle. The far end
 * is queued in the delay estimator; each near-end frame then passes in sub-blocks through the
 * estimator's rings, where whole blocks are aligned and cancelled, and the cleaned frame and its
 * echo estimate go on to the suppressor. The canceller works in blocks whose length differs from
 * the frame's, so samples left in the rings carry over from one call to the next. Processing needs
 * a successful SpeechEnhance_Init first; until then the signal is only copied.
 */
#include "framework/ve/comp/libAEC/SpeechEnhance.h"

#include <cstring>

#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/libAEC/Aec.h"
#include "framework/ve/comp/libAEC/EchoBlock.h"
#include "framework/ve/comp/libDelayEstimate/DelayEstimate.h"
#include "framework/ve/comp/libNS/Ns.h"
#include "platform/core/UniqueHandle.h"

namespace AVE {

// Owns the three stages, which are freed with it. The rate is stored even when an initialisation
// is refused, so `initialised` alone tells whether the stages can be used.
struct SpeechEnhance {
    platform::UniqueHandle<AecState, Aec_Free> canceller;
    platform::UniqueHandle<DelayEstimator, DelayEstimator_Free> delayEstimator;
    platform::UniqueHandle<NsState, Ns_Free> suppressor;
    int rateHz = 0;
    bool initialised = false;
};

namespace {

constexpr int partitions = 6;
constexpr int suppressorPolicy = 2;

using BlockSamples = std::array<int16_t, aec::maxBlockLength>;

// Ignores the factory's status and judges success by the pointer, which starts as null. Whatever
// the factory returned is owned at once, so a later failure frees it.
template <typename Owner>
bool create(Owner& owner, int (*factory)(typename Owner::pointer*)) {
    typename Owner::pointer state = nullptr;
    factory(&state);
    owner.reset(state);
    return owner != nullptr;
}

/// Runs the canceller on every whole block that waits in the near ring.
void cancelWaitingBlocks(SpeechEnhance& handle, const CaptureFraming& framing) {
    while (DelayEstimator_available_read(framing.near) >= framing.blockLength) {
        BlockSamples scratch;
        BlockSamples cleaned;
        BlockSamples echo{};
        const int16_t* near = nullptr;
        DelayEstimator_ReadBuffer(framing.near, &near, scratch.data(), framing.blockLength);

        const int16_t* far = DelayEstimator_Align(handle.delayEstimator.get(), near);
        // Without an aligned far block the near block passes unchanged and the echo stays zero.
        // Both rings still receive one block each, which keeps the echo in step with the output.
        if (far) {
            Aec_ProcessBlock(handle.canceller.get(), near, far, cleaned.data(), echo.data());
        }
        DelayEstimator_WriteBuffer(framing.out, far ? cleaned.data() : near, framing.blockLength);
        DelayEstimator_WriteBuffer(framing.echo, echo.data(), framing.blockLength);
    }
}

// Passes one frame through in sub-blocks; a remainder too short for a block waits in the near
// ring. With blocks of 64 and sub-blocks of 80, for instance, the first three sub-blocks each
// yield 64 samples and fall 16 short. The fourth completes two blocks, and from then on the 48
// repeated samples cover the difference as a constant delay.
void cancelFrame(SpeechEnhance& handle, const int16_t* near, int16_t* clean, int16_t* echo) {
    const CaptureFraming framing = DelayEstimator_Framing(handle.delayEstimator.get());
    const int length = framing.subBlockLength;
    for (int at = 0; at < frameLength(handle.rateHz); at += length) {
        DelayEstimator_WriteBuffer(framing.near, near + at, length);
        cancelWaitingBlocks(handle, framing);

        // Blocks are shorter than sub-blocks, so the first few sub-blocks come up short and repeat samples.
        if (const int shortfall = length - DelayEstimator_available_read(framing.out); shortfall > 0) {
            DelayEstimator_MoveReadPtr(framing.out, -shortfall);
            // The echo ring is moved back by the same amount, or the suppressor would get an echo
            // that is out of step with the clean signal.
            DelayEstimator_MoveReadPtr(framing.echo, -shortfall);
        }
        DelayEstimator_ReadBuffer(framing.out, nullptr, clean + at, length);
        DelayEstimator_ReadBuffer(framing.echo, nullptr, echo + at, length);
    }
}

void processFrame(SpeechEnhance& handle, const int16_t* near, int16_t* out, bool cancelEcho,
                  bool suppressNoise) {
    std::array<int16_t, maxFrameLength> clean;
    std::array<int16_t, maxFrameLength> echo{};
    if (cancelEcho) {
        cancelFrame(handle, near, clean.data(), echo.data());
    }
    // This call is the only one here that writes `out`, so it is made even when noise suppression
    // is off. `clean` has no contents unless the echo was cancelled, hence the choice of input.
    Ns_Process(handle.suppressor.get(), cancelEcho ? clean.data() : near, echo.data(), out,
               frameLength(handle.rateHz), suppressNoise, cancelEcho);
}

}  // namespace

SpeechEnhance* SpeechEnhance_Creat(int* error) {
    if (!error) {
        return nullptr;
    }
    std::unique_ptr<SpeechEnhance> handle;
    // The handle must be created first, as the later calls store into its members; the short
    // circuit stops at the first failure.
    if (!create(handle, createState<SpeechEnhance>) || !create(handle->canceller, Aec_Creat) ||
        !create(handle->delayEstimator, DelayEstimator_Create)) {
        *error = speechEnhanceNoMemory;
        return nullptr;
    }
    if (!create(handle->suppressor, Ns_Create)) {
        *error = speechEnhanceNoSuppressor;
        return nullptr;
    }
    *error = speechEnhanceOk;
    return handle.release();
}

int SpeechEnhance_Init(SpeechEnhance* handle, int nearRateHz, int farRateHz, int outRateHz) {
    if (!handle) {
        return speechEnhanceNullPointer;
    }
    handle->rateHz = farRateHz;
    // Cleared before the checks, so that a refused rate also disables a handle that worked before.
    handle->initialised = false;
    if (!isSpeechRate(farRateHz) || nearRateHz != farRateHz || outRateHz != farRateHz) {
        return speechEnhanceBadRate;
    }
    DelayEstimator_Init(handle->delayEstimator.get(), farRateHz);
    // The block length depends on the rate, so it is read only after the estimator's
    // initialisation and then passed to the canceller.
    const int blockLength = DelayEstimator_Framing(handle->delayEstimator.get()).blockLength;
    Aec_Init(handle->canceller.get(), blockLength, partitions, farRateHz);
    Ns_Init(handle->suppressor.get(), farRateHz);
    Ns_set_policy(handle->suppressor.get(), suppressorPolicy);
    handle->initialised = true;
    return speechEnhanceOk;
}

int SpeechEnhance_BufferFarend(SpeechEnhance* handle, const int16_t* far, int count) {
    if (!handle || !handle->initialised) {
        return speechEnhanceUninitialised;
    }
    if (count < 1) {
        return speechEnhanceBadLength;
    }
    return DelayEstimator_BufferFarend(handle->delayEstimator.get(), far, count);
}

int SpeechEnhance_Process(SpeechEnhance* handle, const int16_t* near, int count, int16_t* out, int* outCount,
                          bool cancelEcho, bool suppressNoise) {
    if (!handle || !near || !out || !outCount) {
        return speechEnhanceNullPointer;
    }
    // The frame length is consulted only once a rate has been accepted; before that, any positive
    // count is copied. At 16 kHz a frame has 160 samples, so 480 is three frames and 200 is
    // refused.
    if (count < 1 || (handle->initialised && count % frameLength(handle->rateHz) != 0)) {
        return speechEnhanceBadLength;
    }
    if (handle->initialised && (cancelEcho || suppressNoise)) {
        for (int at = 0; at < count; at += frameLength(handle->rateHz)) {
            processFrame(*handle, near + at, out + at, cancelEcho, suppressNoise);
        }
    } else {
        // The buffers may be the same or overlap, which memcpy would not allow.
        std::memmove(out, near, count * sizeof(int16_t));
    }
    *outCount = count;
    return speechEnhanceOk;
}

int SpeechEnhance_Reset(SpeechEnhance* handle, int flag) {
    // Other flags and a null handle do nothing. A handle that never got a rate still has 0 and
    // stays uninitialised.
    if (handle && flag == 1) {
        SpeechEnhance_Init(handle, handle->rateHz, handle->rateHz, handle->rateHz);
    }
    return speechEnhanceOk;
}

int SpeechEnhance_Free(SpeechEnhance* handle) {
    if (!handle) {
        return speechEnhanceNullPointer;
    }
    delete handle;
    return speechEnhanceOk;
}

}  // namespace AVE
