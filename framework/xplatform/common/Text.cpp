#include "framework/xplatform/common/Text.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Encoding.h"

namespace kelu {
namespace {

template <typename T>
bool parseInteger(std::string_view text, T& value) {
    constexpr std::string_view blanks = " \t";
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const bool isHex = text.starts_with("0x") || text.starts_with("0X");
    if (isHex) {
        text.remove_prefix(2);
    }
    value = 0;
    const char* const end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value, isHex ? 16 : 10);
    return error == std::errc{} && std::string_view(rest, end).find_first_not_of(blanks) == text.npos;
}

}  // namespace

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); !from.empty() && at != text.npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool kelu_str2int(std::string_view text, std::int32_t& value) {
    return parseInteger(text, value);
}

bool kelu_str2uint32(std::string_view text, std::uint32_t& value) {
    return parseInteger(text, value);
}

bool kelu_str2uint64(std::string_view text, std::uint64_t& value) {
    return parseInteger(text, value);
}

std::string KeluBinToHexString(std::string_view bytes) {
    return platform::toHex(bytes);
}

}  // namespace kelu
