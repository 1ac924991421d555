#include "app/LiveKit/Publish/Amf0Nesting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kx {
namespace {

/// The kinds of value that librtmp decodes as written here; it refuses the others, or reads them in ways
/// that this does not follow.
enum class Marker : std::uint8_t {
    number = 0x00,
    boolean = 0x01,
    string = 0x02,
    object = 0x03,
    null = 0x05,
    undefined = 0x06,
    ecmaArray = 0x08,
    strictArray = 0x0A,
    date = 0x0B,
    longString = 0x0C,
};

constexpr std::size_t numberBytes = 8;
constexpr std::size_t dateBytes = 10;  ///< A number and a time zone.
constexpr std::size_t countBytes = 4;
constexpr std::string_view objectEnd("\x00\x00\x09", 3);

constexpr std::uint8_t flexCommandMessage = 17;
constexpr std::uint8_t commandMessage = 20;
/// What a flex command's values follow where they are AMF0.
constexpr char flexAmf0Lead = 0;

class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool atEnd() const { return rest_.empty(); }
    bool startsWith(std::string_view bytes) const { return rest_.starts_with(bytes); }

    bool skip(std::size_t count) {
        if (rest_.size() < count) {
            return false;
        }
        rest_.remove_prefix(count);
        return true;
    }

    std::optional<std::uint32_t> bigEndian(std::size_t width) {
        if (rest_.size() < width) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < width; ++index) {
            value = value << 8 | static_cast<std::uint8_t>(rest_[index]);
        }
        rest_.remove_prefix(width);
        return value;
    }

    /// A text after its length of `lengthBytes`.
    bool skipText(std::size_t lengthBytes) {
        const auto length = bigEndian(lengthBytes);
        return length && skip(*length);
    }

private:
    std::string_view rest_;
};

/// A value that holds others, and has not ended yet.
struct Level {
    bool isObject;                   ///< Its members have names, and it ends with objectEnd.
    std::uint32_t elementsLeft = 0;  ///< Of a strict array.
};

/// Reads one value after its marker; a value that holds others is pushed onto `open`.
bool readValue(Reader& in, std::vector<Level>& open) {
    const auto marker = in.bigEndian(1);
    if (!marker) {
        return false;
    }
    switch (static_cast<Marker>(*marker)) {
    case Marker::number: return in.skip(numberBytes);
    case Marker::boolean: return in.skip(1);
    case Marker::string: return in.skipText(2);
    case Marker::longString: return in.skipText(4);
    case Marker::date: return in.skip(dateBytes);
    case Marker::null:
    case Marker::undefined: return true;
    // librtmp takes an ECMA array's count for no more than a hint, as we do: its members end as an object's.
    case Marker::ecmaArray:
        if (!in.skip(countBytes)) {
            return false;
        }
        open.push_back({.isObject = true});
        return true;
    case Marker::object: open.push_back({.isObject = true}); return true;
    case Marker::strictArray:
        if (const auto count = in.bigEndian(countBytes)) {
            open.push_back({.isObject = false, .elementsLeft = *count});
            return true;
        }
        return false;
    default: return false;
    }
}

/// Nothing where the values cannot be followed. Without recursion, since the levels may be many.
std::optional<std::size_t> followedLevels(std::string_view bytes, std::size_t limit) {
    Reader in(bytes);
    std::vector<Level> open;
    std::size_t deepest = 0;
    for (;;) {
        if (open.empty()) {
            if (in.atEnd()) {
                return deepest;
            }
            // librtmp stops at an object's end even where no object is open.
            if (in.startsWith(objectEnd)) {
                return std::nullopt;
            }
        } else if (Level& level = open.back(); level.isObject) {
            if (in.startsWith(objectEnd)) {
                in.skip(objectEnd.size());
                open.pop_back();
                continue;
            }
            if (!in.skipText(2)) {
                return std::nullopt;
            }
        } else if (level.elementsLeft == 0) {
            open.pop_back();
            continue;
        } else {
            --level.elementsLeft;
        }
        if (!readValue(in, open)) {
            return std::nullopt;
        }
        deepest = std::max(deepest, open.size());
        if (deepest > limit) {
            return deepest;
        }
    }
}

}  // namespace

std::size_t amf0NestingLevels(std::string_view bytes, std::size_t limit) {
    if (const auto levels = followedLevels(bytes, limit)) {
        return *levels;
    }
    return nestingMarkers(bytes);
}

std::size_t nestingMarkers(std::string_view bytes) {
    // In AMF0 objects, arrays, typed objects and the switch to AMF3; in AMF3 arrays, objects, vectors and
    // dictionaries.
    constexpr std::array<std::uint8_t, 9> markers{0x03, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x0F, 0x10, 0x11};
    return static_cast<std::size_t>(std::ranges::count_if(bytes, [&](char byte) {
        return std::ranges::find(markers, static_cast<std::uint8_t>(byte)) != markers.end();
    }));
}

std::size_t answerNestingLevels(std::uint8_t messageType, std::string_view body, std::size_t limit) {
    if (messageType == flexCommandMessage && body.starts_with(flexAmf0Lead)) {
        return amf0NestingLevels(body.substr(1), limit);
    }
    return messageType == commandMessage ? amf0NestingLevels(body, limit) : nestingMarkers(body);
}

}  // namespace kx
