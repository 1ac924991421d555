/*
 * Checks the arguments of each call against fixed ranges and hands them to the one TimeStretcher
 * inside the opaque state. Setting the rate replaces that whole object, so scale, quality and
 * subsampling must be set after it, not before. Until a rate is set the frame length is 0, and
 * ae_apa_exec refuses to run.
 */
#include "framework/ve/comp/jbmapa/Apa.h"

#include <utility>

#include "framework/ve/comp/common/State.h"
#include "framework/ve/comp/jbmapa/TimeStretcher.h"

namespace AVE {

struct apa_state_t {
    apa::TimeStretcher stretcher;
};

namespace {

template <typename T>
struct Limits {
    // A NaN fails both comparisons and is therefore refused.
    constexpr bool Allow(T value) const { return value >= min && value <= max; }

    T min;
    T max;
};

// The upper bound also protects the stretcher's fade table, which has one entry for each sample
// instant of 10 ms at that rate.
constexpr Limits<int> rateLimits{1000, apa::TimeStretcher::maxRateHz};
constexpr Limits<int> channelLimits{1, UINT16_MAX};
constexpr Limits<int> scaleLimits{50, 150};
constexpr Limits<float> qualityLimits{-2.0f, 3.1f};
constexpr Limits<int> qualityStepLimits{1, 20};
constexpr Limits<int> subsamplingLimits{1, 1000};

}  // namespace

int ae_apa_init(apa_state_t** state) {
    if (!state) {
        return apaBadArgument;
    }
    return createState(state) == 0 ? apaOk : apaNoMemory;
}

void ae_apa_reset(apa_state_t* state) {
    if (state) {
        state->stretcher = {};
    }
}

int ae_apa_set_rate(apa_state_t* state, int rateHz, int channels) {
    if (!state || !rateLimits.Allow(rateHz) || !channelLimits.Allow(channels)) {
        return apaBadArgument;
    }
    state->stretcher = {rateHz, channels};
    return apaOk;
}

int ae_apa_set_scale(apa_state_t* state, int percent) {
    if (!state || !scaleLimits.Allow(percent)) {
        return apaBadArgument;
    }
    state->stretcher.SetScale(percent);
    return apaOk;
}

int ae_apa_set_quality(apa_state_t* state, float quality, int qualityred, int qualityrise) {
    if (!state || !qualityLimits.Allow(quality) || !qualityStepLimits.Allow(qualityred) ||
        !qualityStepLimits.Allow(qualityrise)) {
        return apaBadArgument;
    }
    state->stretcher.SetQuality({quality, qualityred, qualityrise});
    return apaOk;
}

int ae_apa_set_complexity_options(apa_state_t* state, int waveformSubsampling, int correlationSubsampling) {
    if (!state || !subsamplingLimits.Allow(waveformSubsampling) ||
        !subsamplingLimits.Allow(correlationSubsampling)) {
        return apaBadArgument;
    }
    state->stretcher.SetSubsampling(waveformSubsampling, correlationSubsampling);
    return apaOk;
}

int ae_apa_exec(apa_state_t* state, const int16_t* in, int count, int maxChange, int16_t* out,
                uint16_t* outCount) {
    if (outCount) {
        *outCount = 0;
    }
    if (!state || !in || !out || !outCount || maxChange < 0) {
        return apaBadArgument;
    }
    if (state->stretcher.FrameLength() == 0) {
        return apaNoRate;
    }
    // The count covers all channels: 20 ms of stereo at 48000 Hz are 960 * 2 = 1920 samples.
    if (count != state->stretcher.FrameLength()) {
        return apaBadLength;
    }
    // A returned length has fitted into the history of 12288 samples, so the cast to 16 bits below
    // loses nothing. Without a length, `out` has been written all the same, but `*outCount` stays
    // 0.
    const std::optional<int> length = state->stretcher.Process({in, in + count}, maxChange, out);
    if (!length) {
        return apaHistoryOverflow;
    }
    *outCount = static_cast<uint16_t>(*length);
    return apaOk;
}

int ae_apa_exit(apa_state_t** state) {
    if (state) {
        // Nulling the caller's pointer makes a second call harmless, because deleting null does
        // nothing.
        delete std::exchange(*state, nullptr);
    }
    return apaOk;
}

}  // namespace AVE
