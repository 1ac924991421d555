#include "platform/codec/NalUnits.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t lengthBytes = 4;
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
        if (length > lengthPrefixed.size() - lengthBytes) {
            return std::nullopt;
        }
        units.push_back(lengthPrefixed.substr(lengthBytes, length));
        lengthPrefixed.remove_prefix(lengthBytes + length);
    }
    return lengthPrefixed.empty() ? std::optional(units) : std::nullopt;
}

void appendNalUnit(std::string& lengthPrefixed, std::string_view unit) {
    for (const int shift : {24, 16, 8, 0}) {
        lengthPrefixed.push_back(static_cast<char>(unit.size() >> shift));
    }
    lengthPrefixed.append(unit);
}

}  // namespace platform
