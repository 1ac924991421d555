/*
 * Checks the arguments of the C-style calls and passes them to a GainControl that exists only
 * after initialisation. For each frame a measuring call, Agc_AddMic or Agc_VirtualMic, comes
 * before Agc_Process, which works in place on the output bands. An empty `control` makes the frame
 * calls return -1, and configuration failures leave their reason in lastError.
 */
#include "framework/ve/comp/libAGC/Agc.h"

#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/libAGC/GainControl.h"

namespace AVE {

// `control` is built on `fft`, so `fft` is declared first and destroyed last.
struct AgcState {
    bool IsValid() const { return fft.IsValid(); }

    RealFft fft;
    std::optional<agc::GainControl> control;
    AgcError lastError = AgcError::none;
};

namespace {

// Keeps the level arithmetic within 32 bits: with the quarter added above the maximum, 16 * 1.25 *
// 2^26 = 1342177280 still fits an int.
constexpr int levelBits = 26;

// At least one band is required because the first is analysed. The entries of `bands` are not
// checked and must point to `samples` samples each.
bool accepts(const AgcState* state, const int16_t* const* bands, int bandCount, int samples) {
    return state && state->control && bands && bandCount > 0 && samples == state->control->FrameLength();
}

int fail(AgcState& state, AgcError error) {
    state.lastError = error;
    return -1;
}

}  // namespace

int Agc_Create(AgcState** state) {
    return createState(state);
}

int Agc_Init(AgcState* state, int minLevel, int maxLevel, AgcMode mode, int rateHz, const AgcConfig* config) {
    if (!state || mode < AgcMode::saturationOnly || mode > AgcMode::fixedDigital) {
        return -1;
    }
    // Dropped before the levels are checked, so a refused range leaves the state uninitialised and
    // not on its old settings.
    state->control.reset();
    if (mode == AgcMode::adaptiveDigital) {
        minLevel = 0;
        maxLevel = agc::maxVirtualLevel;
    }
    if (minLevel < 0 || minLevel >= maxLevel || maxLevel >= 1 << levelBits) {
        return -1;
    }
    if (isSpeechRate(rateHz)) {
        state->control.emplace(state->fft, mode, rateHz, minLevel, maxLevel);
    }
    // An unsupported rate leaves `control` empty, so this call fails too. Either failure then has
    // its reason replaced by `unspecified`.
    return Agc_set_config(state, config ? *config : AgcConfig{}) == 0 ? 0
                                                                      : fail(*state, AgcError::unspecified);
}

int Agc_set_config(AgcState* state, AgcConfig config) {
    if (!state) {
        return -1;
    }
    if (!state->control) {
        return fail(*state, AgcError::uninitialised);
    }
    return state->control->Configure(config) ? 0 : fail(*state, AgcError::badParameter);
}

AgcError Agc_LastError(const AgcState* state) {
    return state ? state->lastError : AgcError::uninitialised;
}

int Agc_VirtualMic(AgcState* state, int16_t* const* bands, int bandCount, int samples, int levelIn,
                   int* levelOut) {
    if (!accepts(state, bands, bandCount, samples) || !levelOut) {
        return -1;
    }
    *levelOut = state->control->ApplyVirtualMic({bands, bands + bandCount}, levelIn);
    // Measured after the gain was applied, so that the analysis sees the signal at the virtual
    // level.
    return Agc_AddMic(state, bands, bandCount, samples);
}

int Agc_AddMic(AgcState* state, const int16_t* const* bands, int bandCount, int samples) {
    if (!accepts(state, bands, bandCount, samples)) {
        return -1;
    }
    state->control->AddMic({bands[0], bands[0] + samples});
    return 0;
}

int Agc_Process(AgcState* state, const int16_t* const* in, int bandCount, int samples, int16_t* const* out,
                int levelIn, int* levelOut, bool echo, uint8_t* saturationWarning) {
    if (!accepts(state, in, bandCount, samples) || !out || !levelOut || !saturationWarning) {
        return -1;
    }
    for (int band = 0; band < bandCount; ++band) {
        // Each output band must be its input band or not overlap it. The copy is made before
        // processing, so `out` is written even when no advice comes back.
        if (in[band] != out[band]) {
            std::copy_n(in[band], samples, out[band]);
        }
    }
    const std::optional<agc::LevelAdvice> advice =
        state->control->Process({out, out + bandCount}, levelIn, echo);
    *levelOut = advice ? advice->level : levelIn;
    *saturationWarning = advice && advice->saturationWarning;
    return advice ? 0 : -1;
}

int Agc_Free(AgcState* state) {
    delete state;
    return 0;
}

}  // namespace AVE
