// The values of RTMP's commands and metadata, in the AMF0 encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace AVE {

struct Amf0Value {
    /// Arrays are read as objects whose members have no names.
    using Object = std::vector<std::pair<std::string, Amf0Value>>;

    Amf0Value() = default;
    Amf0Value(double number) : value(number) {}
    Amf0Value(std::string text) : value(std::move(text)) {}
    Amf0Value(const char* text) : value(std::string(text)) {}
    Amf0Value(Object members) : value(std::move(members)) {}

    // Each gives null, 0 or the empty text for a value of another kind.
    const Amf0Value& member(std::string_view name) const;
    double number() const;
    std::string_view text() const;

    /// Booleans are read as the numbers 0 and 1.
    std::variant<std::monostate, double, std::string, Object> value;
};

std::string writeAmf0(const std::vector<Amf0Value>& values);

/// Nothing if the bytes are malformed, nest too deeply or hold too many values.
std::optional<std::vector<Amf0Value>> readAmf0(std::string_view bytes);

}  // namespace AVE
