// The gain control's compressor: follows the envelope, looks up a gain for each millisecond, gates it in
// pauses, limits it, and ramps the signal from one gain to the next. One thread at a time.
#pragma once

#include "framework/ve/comp/libAGC/GainTable.h"
#include "framework/ve/comp/libAGC/Vad.h"

namespace AVE::agc {

class DigitalAgc {
public:
    /// An adaptive one holds its gain through steady sound; a fixed one follows every level.
    explicit DigitalAgc(bool adaptive);

    void SetGainTable(const GainTable& table) { table_ = table; }

    /// Works in place on bands of `length` samples.
    void Agc_ProcessDigital(Bands bands, size_t length);

private:
    /// In Q16, at the boundaries of the sub-frames.
    using Gains = std::array<int64_t, subFrameCount + 1>;

    int32_t SlowDecay() const;
    Gains FollowEnvelope(const Envelope& envelope);
    void Gate(Gains& gains);
    static void Apply(const Gains& gains, std::span<int16_t> band);

    const bool adaptive_;
    GainTable table_{};
    Vad vad_;
    int32_t slowLevel_;
    int32_t fastLevel_ = 0;
    int64_t gain_ = 1 << 16;
    int32_t gate_ = 0;
};

}  // namespace AVE::agc
