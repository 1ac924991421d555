/*
 * Expands a printf-style format by handing each conversion to snprintf with an argument of a known
 * type. formatArguments walks the text and Printer picks the length modifier from the stored type,
 * not from the format. It relies on CheckedFormat having matched conversions and arguments at
 * compile time, and so checks neither again.
 */
#include "framework/xplatform/common/Format.h"

#include <algorithm>
#include <cstdio>

namespace kelu::detail {
namespace {

template <typename T>
std::string print(const std::string& specifier, T value) {
    // The first call only measures; a negative result, an error, becomes an empty text.
    const int length = std::snprintf(nullptr, 0, specifier.c_str(), value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, specifier.c_str(), value);
    return text;
}

/// Prints one argument; its own type decides the length modifier.
struct Printer {
    std::string prefix;  ///< The percent sign, flags, width and precision.
    char conversion;

    std::string operator()(std::string_view text) const {
        // A bare %s skips snprintf and keeps the text whole, even past a zero byte.
        return prefix.size() == 1 ? std::string(text) : print(prefix + 's', std::string(text).c_str());
    }
    std::string operator()(std::uint64_t value) const {
        return print(prefix + "ll" + conversion, static_cast<unsigned long long>(value));
    }
    std::string operator()(auto value) const { return print(prefix + conversion, value); }
};

}  // namespace

std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string result;
    auto argument = arguments.begin();
    for (auto start = format.find('%'); start != format.npos; start = format.find('%')) {
        const auto end = format.find_first_not_of(formatModifiers, start + 1);
        result += format.substr(0, start);
        if (format[end] == '%') {
            result += '%';
        } else {
            std::string prefix(format.substr(start, end - start));
            // Drops length modifiers, the only lower-case letters possible here: "%-5ll" becomes
            // "%-5", and Printer adds "ll" back for 64-bit values.
            std::erase_if(prefix, [](char letter) { return letter >= 'a'; });
            result += std::visit(Printer{std::move(prefix), format[end]}, *argument++);
        }
        format.remove_prefix(end + 1);
    }
    return result += format;
}

}  // namespace kelu::detail
