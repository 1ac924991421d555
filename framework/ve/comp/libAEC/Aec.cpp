/*
 * Guards the echo canceller behind an opaque state: Aec_Creat allocates the FFT plans, Aec_Init
 * builds a canceller on them, and only then does Aec_ProcessBlock accept blocks.
 */
#include "framework/ve/comp/libAEC/Aec.h"

#include <optional>

#include "framework/ve/comp/common/FlushDenormals.h"
#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/libAEC/EchoCanceller.h"

namespace AVE {

struct AecState {
    bool IsValid() const { return fft.IsValid(); }

    // The canceller refers to this object, so it must be declared first, to be destroyed last.
    RealFft fft;
    std::optional<aec::EchoCanceller> canceller;
};

int Aec_Creat(AecState** state) {
    return createState(state);
}

int Aec_Init(AecState* state, int blockLength, int partitions, int rateHz) {
    if (!state) {
        return -1;
    }
    // Dropping the old canceller before the checks means that a failed call leaves the state
    // uninitialised, and Aec_ProcessBlock returns -1.
    state->canceller.reset();
    if ((blockLength != 64 && blockLength != 128) || partitions < 2 || partitions > aec::maxPartitions ||
        rateHz < 1) {
        return -1;
    }
    state->canceller.emplace(state->fft, blockLength, partitions, rateHz);
    return 0;
}

int Aec_ProcessBlock(AecState* state, const int16_t* near, const int16_t* far, int16_t* out, int16_t* echo) {
    if (!state || !state->canceller) {
        return -1;
    }
    const FlushDenormals flush;
    state->canceller->ProcessBlock(near, far, out, echo);
    return 0;
}

int Aec_Free(AecState* state) {
    delete state;
    return 0;
}

}  // namespace AVE
