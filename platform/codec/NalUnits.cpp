/*
 * Splits and builds length-prefixed H.264 data and packs the parameter sets into the record that a
 * movie header carries.
 */
#include "platform/codec/NalUnits.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t lengthBytes = 4;
// The type is in the low five bits: 0x65 & 0x1F is 5, an idrSlice.
constexpr int typeMask = 0x1F;

}  // namespace

NalType nalType(std::string_view unit) {
    return unit.empty() ? NalType::none : static_cast<NalType>(unit.front() & typeMask);
}

std::optional<std::vector<std::string_view>> splitNalUnits(std::string_view lengthPrefixed) {
    std::vector<std::string_view> units;
    while (lengthPrefixed.size() >= lengthBytes) {
        std::size_t length = 0;
        for (const char byte : lengthPrefixed.substr(0, lengthBytes)) {
            length = length << 8 | static_cast<std::uint8_t>(byte);
        }
        // The loop condition keeps this subtraction from wrapping, and adding to length instead
        // could overflow.
        if (length > lengthPrefixed.size() - lengthBytes) {
            return std::nullopt;
        }
        units.push_back(lengthPrefixed.substr(lengthBytes, length));
        lengthPrefixed.remove_prefix(lengthBytes + length);
    }
    // One to three stray bytes at the end fail the whole input, while empty input gives an empty
    // list. The views point into the caller's bytes.
    return lengthPrefixed.empty() ? std::optional(units) : std::nullopt;
}

void appendNalUnit(std::string& lengthPrefixed, std::string_view unit) {
    // A unit of 300 bytes gets the prefix 00 00 01 2C.
    for (const int shift : {24, 16, 8, 0}) {
        lengthPrefixed.push_back(static_cast<char>(unit.size() >> shift));
    }
    lengthPrefixed.append(unit);
}

std::string makeAvcRecord(std::string_view sps, std::string_view pps) {
    constexpr std::size_t profileAndLevelBytes = 3;
    if (sps.size() <= profileAndLevelBytes || pps.empty()) {
        return {};
    }
    const auto counted = [](std::string_view set) {
        return std::string{static_cast<char>(set.size() >> 8), static_cast<char>(set.size())}.append(set);
    };
    // Its version, the profile and level, lengths of 4 bytes, one SPS and one PPS.
    return '\x01' + std::string(sps.substr(1, profileAndLevelBytes)) + "\xFF\xE1" + counted(sps) + '\x01' +
           counted(pps);
}

}  // namespace platform
