/*
 * Cuts an Annex B stream into units and reads just enough of their headers to order the pictures.
 * ParseSps and ParsePps store parameter sets by id, and ParseSliceHeader looks them up, since they
 * decide which fields a slice header has and how wide some are. Fields of no interest are still
 * read, because the position of a later field depends on them. The reader's failure flag sticks,
 * so a check can wait until several fields have been read.
 */
#include "framework/ve/modules/codecs/H264Parser.h"

#include <algorithm>

#include "framework/ve/modules/codecs/H264BitReader.h"

namespace AVE {
namespace {

using namespace std::string_view_literals;
using Kind = H264SliceHeader::Kind;
using Result = H264Parser::Result;

constexpr auto startCode = "\0\0\1"sv;
constexpr int maxSpsId = 31;
constexpr int maxPpsId = 255;
constexpr int maxReferenceIndex = 31;
constexpr int maxCounterBitsMinus4 = 12;
constexpr int chroma444 = 3;

// Each number is a difference to the last scale, modulo 256. A scale of 0 ends the coded part
// early: a first difference of -8 gives 8 - 8 = 0, and no further numbers follow.
void skipScalingList(H264BitReader& in, int size) {
    for (int scale = 8; size-- > 0 && scale != 0;) {
        scale = (scale + in.signedNumber()) & 0xFF;
    }
}

void readChromaInfo(H264BitReader& in, H264Sps& sps) {
    const int chromaFormat = in.number(chroma444);
    sps.hasSeparateColourPlanes = chromaFormat == chroma444 && in.flag();
    sps.hasChroma = chromaFormat != 0 && !sps.hasSeparateColourPlanes;
    in.skipNumbers(2);  // The bit depths.
    in.flag();          // Lossless coding.
    // 4:4:4 has four more 8x8 lists than the other formats. The first six lists are 4x4, with 16
    // entries.
    const int scalingLists = !in.flag() ? 0 : chromaFormat == chroma444 ? 12 : 8;
    for (int list = 0; list < scalingLists; ++list) {
        if (in.flag()) {
            skipScalingList(in, list < 6 ? 16 : 64);
        }
    }
}

void readOrderFields(H264BitReader& in, const H264Sps& sps, const H264Pps& pps, H264SliceHeader& header) {
    if (sps.pocType == 0) {
        header.pocLsb = in.bits(sps.pocLsbBits);
        header.deltaPocBottom = pps.hasBottomFieldOrder ? in.signedNumber() : 0;
    } else if (sps.pocType == 1 && !sps.deltaPocAlwaysZero) {
        // Braces evaluate from left to right, which keeps the two reads in stream order.
        header.deltaPoc = {in.signedNumber(), pps.hasBottomFieldOrder ? in.signedNumber() : 0};
    }
}

void skipWeights(H264BitReader& in, bool hasChroma, int references) {
    in.skipNumbers(hasChroma ? 2 : 1);
    while (references-- > 0) {
        in.skipNumbers(in.flag() ? 2 : 0);
        // The chroma flag exists only if there is chroma. It announces a weight and an offset for
        // each of two components.
        in.skipNumbers(hasChroma && in.flag() ? 4 : 0);
    }
}

void skipPrediction(H264BitReader& in, const H264Sps& sps, const H264Pps& pps, Kind kind) {
    constexpr int endOfModifications = 3;
    const int lists = kind == Kind::b ? 2 : kind == Kind::p || kind == Kind::sp ? 1 : 0;
    in.bits(kind == Kind::b ? 1 : 0);  // Spatial direct prediction.
    const bool overridesCounts = lists > 0 && in.flag();
    int references = 0;
    for (int list = 0; list < lists; ++list) {
        references += overridesCounts ? in.number(maxReferenceIndex) + 1 : pps.defaultReferenceCounts[list];
    }
    for (int list = 0; list < lists; ++list) {
        // A failed read gives 0 and never the end mark, so without the failure test this loop
        // would not end.
        for (const bool modifies = in.flag();
             modifies && !in.failed() && in.number(endOfModifications) != endOfModifications;) {
            in.number();
        }
    }
    // Only explicit weights are in the stream. Bipred mode 2 derives them, so there is nothing to
    // skip.
    if (lists == 2 ? pps.weightedBipredIdc == 1 : lists == 1 && pps.weightsPrediction) {
        skipWeights(in, sps.hasChroma, references);
    }
}

bool readsReferenceReset(H264BitReader& in) {
    constexpr int resetOperation = 5;
    constexpr std::array argumentCounts = {0, 1, 1, 2, 1, 0, 1};
    bool resets = false;
    if (in.flag()) {
        // Operation 0 ends the list, and so does a failed read, which also gives 0.
        while (const int operation = in.number(argumentCounts.size() - 1)) {
            resets = resets || operation == resetOperation;
            in.skipNumbers(argumentCounts[operation]);
        }
    }
    return resets;
}

}  // namespace

Result H264Parser::Split(std::string_view annexB, std::vector<H264Nalu>& units) {
    constexpr std::array layeredSliceTypes = {20, 21};
    for (auto start = annexB.find(startCode); start != annexB.npos; start = annexB.find(startCode)) {
        annexB.remove_prefix(start + startCode.size());
        const std::string_view padded = annexB.substr(0, annexB.find(startCode));
        // The extra zero of a four-byte start code ends up behind the previous unit, and is cut
        // off here with other trailing zeros. The view points into annexB, whose bytes must
        // outlive the units.
        const H264Nalu unit{padded.substr(0, padded.find_last_not_of('\0') + 1)};
        // The top bit of the header byte must be 0. Units found before a bad one stay in the
        // output.
        if (unit.bytes.empty() || (unit.bytes[0] & 0x80) != 0) {
            return Result::invalid;
        }
        if (std::ranges::count(layeredSliceTypes, unit.type()) > 0) {
            return Result::unsupported;
        }
        units.push_back(unit);
    }
    return Result::ok;
}

Result H264Parser::ParseSps(const H264Nalu& unit) {
    constexpr std::array plainProfiles = {66, 77, 88};
    constexpr std::array profilesWithChromaInfo = {44,  83,  86,  100, 110, 118, 122,
                                                   128, 134, 135, 138, 139, 244};
    H264BitReader in(unit.bytes.substr(1));
    H264Sps sps;
    const int profile = in.bits(8);
    in.bits(16);  // Constraints and level.
    const int id = in.number(maxSpsId);
    // The plain profiles carry no chroma fields and keep the defaults of H264Sps, with chroma
    // present.
    if (std::ranges::count(profilesWithChromaInfo, profile) > 0) {
        readChromaInfo(in, sps);
    } else if (!in.failed() && std::ranges::count(plainProfiles, profile) == 0) {
        return Result::unsupported;
    }
    sps.frameNumBits = in.number(maxCounterBitsMinus4) + 4;
    sps.pocType = in.number(2);
    if (sps.pocType == 0) {
        sps.pocLsbBits = in.number(maxCounterBitsMinus4) + 4;
    } else if (sps.pocType == 1) {
        sps.deltaPocAlwaysZero = in.flag();
        sps.offsetForNonRefPicture = in.signedNumber();
        sps.offsetForTopToBottomField = in.signedNumber();
        sps.offsetsForRefFrames.resize(in.number(255));
        std::ranges::generate(sps.offsetsForRefFrames, [&] { return in.signedNumber(); });
    }
    in.number();        // The number of reference frames.
    in.flag();          // Gaps in the frame numbers.
    in.skipNumbers(2);  // The size.
    sps.hasOnlyFrames = in.flag();
    if (in.failed()) {
        return Result::invalid;
    }
    // Stored only after the fields above have been read without failure, so a broken set leaves
    // its predecessor with that id in place.
    sps_[id] = std::move(sps);
    return Result::ok;
}

Result H264Parser::ParsePps(const H264Nalu& unit) {
    H264BitReader in(unit.bytes.substr(1));
    H264Pps pps;
    const int id = in.number(maxPpsId);
    // The sequence set need not have arrived yet; a slice that depends on it checks for it.
    pps.spsId = in.number(maxSpsId);
    in.flag();  // The entropy coder.
    pps.hasBottomFieldOrder = in.flag();
    if (const int furtherSliceGroups = in.number(); furtherSliceGroups > 0) {
        return Result::unsupported;
    }
    pps.defaultReferenceCounts = {in.number(maxReferenceIndex) + 1, in.number(maxReferenceIndex) + 1};
    pps.weightsPrediction = in.flag();
    pps.weightedBipredIdc = in.bits(2);
    in.skipNumbers(3);  // The quantisers.
    in.bits(2);         // Deblocking control and constrained intra prediction.
    pps.hasRedundantPictureCount = in.flag();
    if (in.failed()) {
        return Result::invalid;
    }
    pps_[id] = pps;
    return Result::ok;
}

Result H264Parser::ParseSliceHeader(const H264Nalu& unit, H264SliceHeader& header) const {
    H264BitReader in(unit.bytes.substr(1));
    header = {.isIdr = unit.type() == H264Nalu::idrSlice, .isReference = unit.isReference()};
    in.number();  // The first macroblock.
    // Types 5 to 9 repeat 0 to 4, so 7 gives 7 % 5 = 2, an i slice.
    header.kind = static_cast<Kind>(in.number(9) % 5);
    header.ppsId = in.number(maxPpsId);
    if (in.failed() || !pps_.contains(header.ppsId)) {
        return in.failed() ? Result::invalid : Result::missingPps;
    }
    const H264Pps& pps = pps_.at(header.ppsId);
    if (!sps_.contains(pps.spsId)) {
        return Result::missingSps;
    }
    const H264Sps& sps = SpsOf(header);
    in.bits(sps.hasSeparateColourPlanes ? 2 : 0);
    header.frameNum = in.bits(sps.frameNumBits);
    if (const bool isField = !sps.hasOnlyFrames && in.flag(); isField) {
        return Result::unsupported;
    }
    in.skipNumbers(header.isIdr ? 1 : 0);
    readOrderFields(in, sps, pps, header);
    in.skipNumbers(pps.hasRedundantPictureCount ? 1 : 0);
    skipPrediction(in, sps, pps, header.kind);
    // The order of the tests matters: only a reference slice that is not IDR has this list, and
    // reading it elsewhere would consume other bits.
    header.resetsReferences = header.isReference && !header.isIdr && readsReferenceReset(in);
    return in.failed() ? Result::invalid : Result::ok;
}

}  // namespace AVE
