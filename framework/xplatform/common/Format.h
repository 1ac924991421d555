// printf's notation, checked by the compiler and safe for C++ values. Any thread.
//
// %s takes any text or path, and prints a null pointer as nothing. %d, %i, %u, %x, %X and %c take any
// integer, bool or enumeration, whatever length the format names. %f, %g and %e take a floating-point
// number and %p a pointer. Flags, width and precision work as in printf, but not '*'.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kelu {
namespace detail {

using FormatArgument = std::variant<std::string_view, std::uint32_t, std::uint64_t, double, const void*>;

constexpr std::string_view formatModifiers = "-+ #.0123456789hljzt";

template <typename T>
auto toFormatArgument(const T& value) {
    if constexpr (std::is_convertible_v<const T&, const char*>) {
        const char* text = value;
        return std::string_view(text != nullptr ? text : "");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else if constexpr (requires { value.native(); }) {
        return std::string_view(value.native());
    } else if constexpr (requires { value.load(); }) {
        return toFormatArgument(value.load());
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<const void*>(value);
    } else if constexpr (sizeof(T) <= sizeof(std::uint32_t)) {
        return static_cast<std::uint32_t>(value);
    } else {
        return static_cast<std::uint64_t>(value);
    }
}

template <typename T>
constexpr std::string_view conversionsFor() {
    using Stored = decltype(toFormatArgument(std::declval<const T&>()));
    return std::is_same_v<Stored, std::string_view> ? "s"
           : std::is_same_v<Stored, double>         ? "fge"
           : std::is_same_v<Stored, const void*>    ? "p"
                                                    : "diuxXc";
}

/// Never defined: naming it in a constant expression is what fails the build.
void formatDoesNotMatchItsArguments();

std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments);

template <typename... Args>
struct CheckedFormat {
    consteval CheckedFormat(const char* format) : text(format) {
        if (!matches(text)) {
            formatDoesNotMatchItsArguments();
        }
    }

    static constexpr bool matches(std::string_view format) {
        const std::array<std::string_view, sizeof...(Args)> allowed{conversionsFor<Args>()...};
        std::size_t used = 0;
        for (auto at = format.find('%'); at != format.npos; at = format.find('%', at + 1)) {
            at = format.find_first_not_of(formatModifiers, at + 1);
            if (at == format.npos) {
                return false;
            }
            if (format[at] != '%' &&
                (used == allowed.size() || allowed[used++].find(format[at]) == format.npos)) {
                return false;
            }
        }
        return used == allowed.size();
    }

    std::string_view text;
};

}  // namespace detail

/// A constant text whose conversions match `Args`.
template <typename... Args>
using FormatText = detail::CheckedFormat<std::type_identity_t<Args>...>;

template <typename... Args>
std::string format(FormatText<Args...> text, const Args&... args) {
    const std::array<detail::FormatArgument, sizeof...(Args)> arguments{detail::toFormatArgument(args)...};
    return detail::formatArguments(text.text, arguments);
}

}  // namespace kelu
