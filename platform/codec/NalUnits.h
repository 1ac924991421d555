// H.264 NAL units in the form that the sessions use: each behind its length in 4 bytes, big-endian.
// Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class NalType { none = 0, slice = 1, idrSlice = 5, sei = 6, sps = 7, pps = 8 };

NalType nalType(std::string_view unit);

/// The bare units; nothing if a length runs past the end.
std::optional<std::vector<std::string_view>> splitNalUnits(std::string_view lengthPrefixed);

void appendNalUnit(std::string& lengthPrefixed, std::string_view unit);

/// The avcC record of a stream in this form; empty unless both are long enough to be parameter sets.
std::string makeAvcRecord(std::string_view sps, std::string_view pps);

}  // namespace platform
