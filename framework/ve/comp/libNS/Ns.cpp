/*
 * Wraps one suppressor and its FFT in a C-style handle. Creation only makes the state; it
 * processes frames once Ns_Init has accepted a rate.
 */
#include "framework/ve/comp/libNS/Ns.h"

#include <optional>
#include <utility>

#include "framework/ve/comp/common/FlushDenormals.h"
#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/libNS/Suppressor.h"

namespace AVE {

struct NsState {
    bool IsValid() const { return fft.IsValid(); }

    // Declared first so that it is destroyed last: the suppressor keeps a reference to it.
    RealFft fft;
    std::optional<ns::Suppressor> suppressor;
};

int Ns_Create(NsState** state) {
    return createState(state);
}

int Ns_Init(NsState* state, int rateHz) {
    if (!state) {
        return -1;
    }
    // Dropped before the rate is checked, so that after a refused rate Ns_Process fails instead of
    // running on with the old rate.
    state->suppressor.reset();
    if (!isSpeechRate(rateHz)) {
        return -1;
    }
    state->suppressor.emplace(state->fft, rateHz);
    return 0;
}

int Ns_set_policy(NsState* /*state*/, int /*policy*/) {
    return 0;
}

int Ns_Process(NsState* state, const int16_t* clean, const int16_t* echo, int16_t* out, int length,
               bool suppressNoise, bool /*cancelEcho*/) {
    // The comparison respects the sign, so a negative length is refused and not converted to a
    // huge unsigned one.
    if (!state || !state->suppressor || std::cmp_not_equal(length, state->suppressor->FrameLength())) {
        return -1;
    }
    const FlushDenormals flush;
    state->suppressor->NS_Proc({clean, clean + length}, {echo, echo + length}, {out, out + length},
                               suppressNoise);
    return 0;
}

void Ns_Set_DelayDrifting() {
    ns::ResidualEchoEstimator::NoteDelayChange();
}

int Ns_Free(NsState* state) {
    delete state;
    return 0;
}

}  // namespace AVE
