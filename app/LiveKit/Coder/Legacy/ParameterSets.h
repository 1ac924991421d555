// What an H.264 stream's parameter sets say. Plain values that point into the bytes they were parsed from.
#pragma once

#include <optional>

#include "app/LiveKit/Coder/Legacy/JXNALUnit.h"

namespace kx {

struct JXSeqParamSet {
    /// Nothing unless the unit is a whole SPS of a picture of at most 2000 pixels a side.
    static std::optional<JXSeqParamSet> parse(JXNALUnit unit);

    JXNALUnit unit;
    int frameNumberBits = 0;
    int width = 0;  ///< Before cropping, like the height.
    int height = 0;
    bool frameMbsOnly = false;
    int profile = 0;
    int level = 0;
    int constraintFlags = 0;
};

/// The first SPS and PPS of an avcC record; each is empty unless it is there in full.
struct JXAvcCHeader {
    explicit JXAvcCHeader(std::string_view record);

    JXNALUnit sps;
    JXNALUnit pps;
};

}  // namespace kx
