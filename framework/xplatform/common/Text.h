// Numbers from texts, texts from bytes, and other small work on strings. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelu {

/// A copy of a C text that may be null.
inline std::string TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

inline const char* KeluDescription(bool value) {
    return value ? "true" : "false";
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

/// Read a decimal or "0x" number between blanks. `value` receives what was read even when other
/// characters follow; the result is true only when all was read and the number fits.
bool kelu_str2int(std::string_view text, std::int32_t& value);
bool kelu_str2uint32(std::string_view text, std::uint32_t& value);
bool kelu_str2uint64(std::string_view text, std::uint64_t& value);

/// Lower case.
std::string KeluBinToHexString(std::string_view bytes);

}  // namespace kelu
