// Reads the headers of an H.264 stream (ITU-T H.264, clause 7.3) as far as the order of its pictures
// depends on them. One thread at a time.
#pragma once

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace AVE {

struct H264Nalu {
    enum Type { nonIdrSlice = 1, idrSlice = 5, sps = 7, pps = 8, spsExtension = 13 };

    std::string_view bytes;  ///< From its header byte on; never empty.

    int type() const { return bytes[0] & 0x1F; }
    bool isReference() const { return (bytes[0] & 0x60) != 0; }
    bool isSlice() const { return type() >= nonIdrSlice && type() <= idrSlice; }
};

struct H264Sps {
    bool hasSeparateColourPlanes = false;
    bool hasChroma = true;
    int frameNumBits = 4;
    int pocType = 0;
    int pocLsbBits = 4;
    bool deltaPocAlwaysZero = false;
    int offsetForNonRefPicture = 0;
    int offsetForTopToBottomField = 0;
    std::vector<int> offsetsForRefFrames;
    bool hasOnlyFrames = true;
};

struct H264Pps {
    int spsId = 0;
    bool hasBottomFieldOrder = false;
    std::array<int, 2> defaultReferenceCounts{};
    bool weightsPrediction = false;
    int weightedBipredIdc = 0;
    bool hasRedundantPictureCount = false;
};

struct H264SliceHeader {
    enum class Kind { p = 0, b = 1, i = 2, sp = 3, si = 4 };

    Kind kind = Kind::i;
    bool isIdr = false;
    bool isReference = false;
    int ppsId = 0;
    int frameNum = 0;
    int pocLsb = 0;
    int deltaPocBottom = 0;
    std::array<int, 2> deltaPoc{};
    bool resetsReferences = false;  ///< Memory management operation 5.
};

class H264Parser {
public:
    enum class Result { ok, invalid, unsupported, missingPps, missingSps };

    /// Splits at the start codes. Scalable and multi-view streams are unsupported.
    static Result Split(std::string_view annexB, std::vector<H264Nalu>& units);

    Result ParseSps(const H264Nalu& unit);
    Result ParsePps(const H264Nalu& unit);
    Result ParseSliceHeader(const H264Nalu& unit, H264SliceHeader& header) const;

    /// Of a header that has been parsed.
    const H264Sps& SpsOf(const H264SliceHeader& header) const { return sps_.at(pps_.at(header.ppsId).spsId); }

private:
    std::map<int, H264Sps> sps_;
    std::map<int, H264Pps> pps_;
};

}  // namespace AVE
