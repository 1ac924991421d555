#include "app/LiveKit/Coder/Legacy/ParameterSets.h"

#include <algorithm>
#include <array>

#include "app/LiveKit/Objects/BigEndian.h"
#include "platform/codec/NalUnits.h"

namespace kx {
namespace {

constexpr std::array highProfiles{100, 110, 122, 144};
constexpr std::uint32_t chroma444 = 3;
constexpr std::array scalingListSizes{16, 16, 16, 16, 16, 16, 64, 64};
constexpr int macroblockPixels = 16;
constexpr std::uint32_t maxMacroblocks = 2000 / macroblockPixels;
constexpr std::uint32_t minFrameNumberBits = 4;

constexpr std::size_t spsCountOffset = 5;
constexpr int spsCountMask = 0x1F;
constexpr std::size_t lengthBytes = 2;

void skipScalingList(JXNALUnit& unit, int size) {
    std::uint8_t scale = 8;
    for (int entry = 0; entry < size && scale != 0; ++entry) {
        scale = static_cast<std::uint8_t>(scale + unit.readSigned());
    }
}

void skipHighProfileFields(JXNALUnit& unit) {
    if (unit.readUnsigned() == chroma444) {
        unit.skip(1);
    }
    unit.readUnsigned();  // The bit depths of luma
    unit.readUnsigned();  // and chroma.
    unit.skip(1);
    if (!unit.readBit()) {
        return;
    }
    for (const int size : scalingListSizes) {
        if (unit.readBit()) {
            skipScalingList(unit, size);
        }
    }
}

bool skipPictureOrderCount(JXNALUnit& unit) {
    const std::uint32_t type = unit.readUnsigned();
    if (type == 0) {
        unit.readUnsigned();
    } else if (type == 1) {
        unit.skip(1);
        unit.readSigned();
        unit.readSigned();
        for (std::uint32_t left = unit.readUnsigned(); left > 0 && !unit.hasFailed(); --left) {
            unit.readSigned();
        }
    }
    return type <= 2;
}

/// Takes a length and that many bytes off the front. If they are not all there, it takes the rest for
/// nothing.
std::string_view takeCounted(std::string_view& bytes) {
    const std::size_t end = lengthBytes + fromBigEndian(bytes.substr(0, lengthBytes));
    const std::string_view taken = end <= bytes.size() ? bytes.substr(lengthBytes, end - lengthBytes) : "";
    bytes.remove_prefix(std::min(end, bytes.size()));
    return taken;
}

}  // namespace

std::optional<JXSeqParamSet> JXSeqParamSet::parse(JXNALUnit unit) {
    if (platform::nalType(unit.bytes()) != platform::NalType::sps) {
        return std::nullopt;
    }
    unit.reset();
    JXSeqParamSet set;
    set.unit = unit;
    unit.readByte();
    set.profile = unit.readByte();
    set.constraintFlags = unit.readByte();
    set.level = unit.readByte();
    unit.readUnsigned();  // Its id.
    if (std::ranges::count(highProfiles, set.profile) > 0) {
        skipHighProfileFields(unit);
    }
    set.frameNumberBits = static_cast<int>(unit.readUnsigned() + minFrameNumberBits);
    if (!skipPictureOrderCount(unit)) {
        return std::nullopt;
    }
    unit.readUnsigned();  // The number of reference frames.
    unit.skip(1);
    const std::uint32_t across = unit.readUnsigned() + 1;
    const std::uint32_t down = unit.readUnsigned() + 1;
    set.frameMbsOnly = unit.readBit();
    unit.skip(set.frameMbsOnly ? 1 : 2);
    if (unit.hasFailed() || std::max(across, down) > maxMacroblocks) {
        return std::nullopt;
    }
    set.width = static_cast<int>(across) * macroblockPixels;
    set.height = static_cast<int>(down) * macroblockPixels * (set.frameMbsOnly ? 1 : 2);
    return set;
}

JXAvcCHeader::JXAvcCHeader(std::string_view record) {
    if (record.size() <= spsCountOffset) {
        return;
    }
    const int spsCount = record[spsCountOffset] & spsCountMask;
    record.remove_prefix(spsCountOffset + 1);
    for (int index = 0; index < spsCount; ++index) {
        if (const std::string_view set = takeCounted(record); index == 0) {
            sps = JXNALUnit(set);
        }
    }
    if (!record.empty() && record.front() != 0) {
        record.remove_prefix(1);
        pps = JXNALUnit(takeCounted(record));
    }
}

}  // namespace kx
