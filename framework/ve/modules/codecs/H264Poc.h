// Computes the picture order counts of a stream of frames (ITU-T H.264, clause 8.2.1). One thread at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/ve/modules/codecs/H264Parser.h"

namespace AVE {

class H264Poc {
public:
    /// Once for each picture, in decoding order. Nothing if the count leaves its 32 bits.
    std::optional<int> Compute(const H264Sps& sps, const H264SliceHeader& slice);

private:
    struct Fields {
        std::int64_t top = 0;
        std::int64_t bottom = 0;
    };

    Fields fromLsb(const H264Sps& sps, const H264SliceHeader& slice);
    Fields fromCycle(const H264Sps& sps, const H264SliceHeader& slice) const;

    // Of the last reference picture.
    std::int64_t pocMsb_ = 0;
    std::int64_t pocLsb_ = 0;
    // Of the last picture.
    std::int64_t frameNumOffset_ = 0;
    int frameNum_ = 0;
};

}  // namespace AVE
