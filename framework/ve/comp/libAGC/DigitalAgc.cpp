#include "framework/ve/comp/libAGC/DigitalAgc.h"

namespace AVE::agc {
namespace {

constexpr int32_t initialSlowLevel = 1 << 27;

// The followers' rates, in Q16 for each millisecond.
constexpr int32_t fastDecay = -1000;
constexpr int32_t slowAttack = 500;
constexpr int32_t speechDecay = -65;

constexpr int32_t certainSpeech = 1024;
constexpr int32_t steadyDeviation = 4000;
constexpr int32_t deviationRange = 4096;

constexpr int32_t gateBias = 1000;
constexpr int32_t closedGate = 2500;
constexpr int32_t closedGateShareQ8 = 178;
constexpr int32_t limiterStepQ8 = 253;  // -0.1 dB
constexpr int64_t largeGain = 1 << 23;
constexpr int64_t hugeGain = 47453132;  // Above this the limiter drops more than ten bits before squaring.

/// A level's place in the gain table: `fraction`, in Q12, of the way from entry `zeros` to the one before.
struct LogLevel {
    explicit LogLevel(int32_t level)
        : zeros(leadingZeros(level)),
          fraction(static_cast<int32_t>((static_cast<uint32_t>(level) << zeros & 0x7fffffff) >> 19)) {}

    /// The distance below full scale, in Q9 entries.
    int32_t Depth() const { return zeros * 512 - fraction / 8; }

    int zeros;
    int32_t fraction;
};

int32_t scaledQ16(int32_t value, int32_t factor) {
    return static_cast<int32_t>(int64_t{value} * factor >> 16);
}

int64_t scaledQ8(int64_t gain, int32_t factor) {
    return gain >= largeGain ? (gain >> 8) * factor : gain * factor >> 8;
}

/// Lowers the gain until the sub-frame's peak stays within full scale.
int64_t limited(int64_t gain, int32_t envelope) {
    const int shift = gain > hugeGain ? 16 - normalisationShift(static_cast<int32_t>(gain)) : 10;
    const int64_t fullScale = shiftLeft(INT16_MAX, 2 * (11 - shift));
    while (((envelope >> 12) + 1) * square((gain >> shift) + 1) >> 13 > fullScale) {
        gain = scaledQ8(gain, limiterStepQ8);
    }
    return gain;
}

}  // namespace

DigitalAgc::DigitalAgc(bool adaptive) : adaptive_(adaptive), slowLevel_(adaptive ? initialSlowLevel : 0) {}

void DigitalAgc::Agc_ProcessDigital(Bands bands, size_t length) {
    const Frame frame{bands[0], length};
    vad_.Agc_ProcessVad(frame);
    const Envelope envelope = envelopeOf(frame);

    Gains gains = FollowEnvelope(envelope);
    Gate(gains);
    for (int k = 0; k < subFrameCount; ++k) {
        gains[k + 1] = limited(gains[k + 1], envelope[k]);
    }
    // A drop comes a sub-frame early, so that it is complete when the peak arrives.
    for (int k = 1; k < subFrameCount; ++k) {
        gains[k] = std::min(gains[k], gains[k + 1]);
    }
    gain_ = gains.back();

    for (int16_t* band : bands) {
        Apply(gains, {band, length});
    }
}

// The slow follower falls, and so the gain rises, only during speech.
int32_t DigitalAgc::SlowDecay() const {
    const int32_t decay = speechDecay * std::clamp(vad_.LogRatio(), 0, certainSpeech) / certainSpeech;
    if (!adaptive_) {
        return decay;
    }
    return decay * std::clamp(vad_.LongTermDeviation() - steadyDeviation, 0, deviationRange) / deviationRange;
}

DigitalAgc::Gains DigitalAgc::FollowEnvelope(const Envelope& envelope) {
    const int32_t decay = SlowDecay();
    Gains gains{gain_};
    for (int k = 0; k < subFrameCount; ++k) {
        fastLevel_ = std::max(fastLevel_ + scaledQ16(fastLevel_, fastDecay), envelope[k]);
        slowLevel_ += envelope[k] > slowLevel_ ? scaledQ16(envelope[k] - slowLevel_, slowAttack)
                                               : scaledQ16(slowLevel_, decay);

        const LogLevel level{std::max(fastLevel_, slowLevel_)};
        const int64_t gain = table_[level.zeros];
        gains[k + 1] = gain + ((table_[level.zeros - 1] - gain) * level.fraction >> 12);
    }
    return gains;
}

// In a pause, steady and well below the held level, the gains move towards that of the loudest input.
void DigitalAgc::Gate(Gains& gains) {
    const int32_t belowHeldLevel =
        LogLevel{fastLevel_}.Depth() - LogLevel{std::max(fastLevel_, slowLevel_)}.Depth();
    const int32_t pause = gateBias + belowHeldLevel - vad_.ShortTermDeviation();
    gate_ = pause < 0 ? 0 : (7 * gate_ + pause) / 8;
    if (gate_ == 0) {
        return;
    }
    const int32_t share = closedGateShareQ8 + std::max(closedGate - gate_, 0) / 32;
    for (int64_t& gain : std::span{gains}.subspan(1)) {
        gain = table_[0] + scaledQ8(gain - table_[0], share);
    }
}

void DigitalAgc::Apply(const Gains& gains, std::span<int16_t> band) {
    constexpr int rampBits = 5;
    const size_t length = band.size() / subFrameCount;
    for (int k = 0; k < subFrameCount; ++k) {
        int64_t ramp = gains[k] << rampBits;
        const int64_t step = ((gains[k + 1] - gains[k]) << rampBits) / static_cast<int64_t>(length);
        for (int16_t& sample : band.subspan(k * length, length)) {
            sample = saturate<int16_t>(sample * (ramp >> rampBits) >> 16);
            ramp += step;
        }
    }
}

}  // namespace AVE::agc
