/*
 * Turns the coded order fields into a picture's place in output order, by one of three methods
 * that pocType selects. Compute carries state from picture to picture, so a skipped or repeated
 * call can shift later results. An IDR picture starts afresh.
 */
#include "framework/ve/modules/codecs/H264Poc.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace AVE {

std::optional<int> H264Poc::Compute(const H264Sps& sps, const H264SliceHeader& slice) {
    if (slice.isIdr || !std::in_range<int>(frameNumOffset_)) {
        *this = {};
    }
    // A smaller number means that the counter wrapped: with 4 bits, 15 followed by 0 adds 16.
    if (std::exchange(frameNum_, slice.frameNum) > slice.frameNum) {
        frameNumOffset_ += 1 << sps.frameNumBits;
    }
    const std::int64_t inDecodingOrder = 2 * (frameNumOffset_ + slice.frameNum) - !slice.isReference;
    const Fields fields = sps.pocType == 0   ? fromLsb(sps, slice)
                          : sps.pocType == 1 ? fromCycle(sps, slice)
                                             : Fields{inDecodingOrder, inDecodingOrder};
    const std::int64_t count = std::min(fields.top, fields.bottom);
    if (slice.resetsReferences) {
        *this = {};
        // The picture now counts as 0, and only its top field's distance to that is kept: top 10
        // and bottom 8 leave 2.
        pocLsb_ = fields.top - count;
        return 0;
    }
    return std::in_range<int>(count) ? std::optional<int>(count) : std::nullopt;
}

H264Poc::Fields H264Poc::fromLsb(const H264Sps& sps, const H264SliceHeader& slice) {
    const std::int64_t range = 1 << sps.pocLsbBits;
    const std::int64_t step = slice.pocLsb - pocLsb_;
    // Undoes the wrap of the low bits. With 4 bits, 2 after 14 is a step of -12, below -8, so an
    // msb of 0 becomes 16 and the count 18.
    const std::int64_t msb = pocMsb_ + (step <= -range / 2 ? range : step > range / 2 ? -range : 0);
    if (slice.isReference) {
        pocMsb_ = msb;
        pocLsb_ = slice.pocLsb;
    }
    return {msb + slice.pocLsb, msb + slice.pocLsb + slice.deltaPocBottom};
}

H264Poc::Fields H264Poc::fromCycle(const H264Sps& sps, const H264SliceHeader& slice) const {
    const auto& cycle = sps.offsetsForRefFrames;
    const std::int64_t frame = frameNumOffset_ + slice.frameNum - !slice.isReference - 1;
    const auto sumOfFirst = [&](std::int64_t count) {
        return std::accumulate(cycle.begin(), cycle.begin() + count, std::int64_t{0});
    };
    std::int64_t expected = slice.isReference ? 0 : sps.offsetForNonRefPicture;
    if (const auto length = std::ssize(cycle); length > 0 && frame >= 0) {
        // With offsets {2, 4} and frame 3, one whole cycle gives 6 and the first two offsets of
        // the next give 6 more: 12.
        expected += frame / length * sumOfFirst(length) + sumOfFirst(frame % length + 1);
    }
    const std::int64_t top = expected + slice.deltaPoc[0];
    return {top, top + sps.offsetForTopToBottomField + slice.deltaPoc[1]};
}

}  // namespace AVE
