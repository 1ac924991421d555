// A 10 ms frame as the stages of the gain control see it: ten sub-frames of 1 ms. Any thread.
#pragma once

#include "framework/ve/comp/common/FixedPoint.h"
#include "framework/ve/comp/common/Numeric.h"

namespace AVE::agc {

inline constexpr int subFrameCount = 10;

using Frame = std::span<const int16_t>;
using Bands = std::span<int16_t* const>;

/// The largest squared sample of each sub-frame.
using Envelope = std::array<int32_t, subFrameCount>;

inline Envelope envelopeOf(Frame frame) {
    const size_t length = frame.size() / subFrameCount;
    Envelope envelope;
    for (size_t k = 0; k < envelope.size(); ++k) {
        envelope[k] = square(peakMagnitude(frame.subspan(k * length, length)));
    }
    return envelope;
}

}  // namespace AVE::agc
