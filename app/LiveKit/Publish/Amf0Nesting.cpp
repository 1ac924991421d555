#include "app/LiveKit/Publish/Amf0Nesting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kx {
namespace {

/// The kinds of value that librtmp reads as written here.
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

using Fault = Amf0Reading::Fault;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }
    bool startsWith(std::string_view bytes) const { return bytes_.substr(at_).starts_with(bytes); }

    bool skip(std::size_t count) {
        if (left() < count) {
            return false;
        }
        at_ += count;
        return true;
    }

    std::optional<std::uint32_t> bigEndian(std::size_t width) {
        if (left() < width) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < width; ++index) {
            value = value << 8 | static_cast<std::uint8_t>(bytes_[at_ + index]);
        }
        at_ += width;
        return value;
    }

    /// A text after its length of `lengthBytes`.
    bool skipText(std::size_t lengthBytes) {
        const auto length = bigEndian(lengthBytes);
        return length && skip(*length);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

/// A value that holds others, and has not ended yet.
struct Level {
    bool isObject;                   ///< Its members have names, and it ends with objectEnd.
    std::uint32_t elementsLeft = 0;  ///< Of a strict array.
};

struct ValueFault {
    Fault fault;
    std::uint8_t marker = 0;
};

/// Reads one value with its marker; a value that holds others is pushed onto `open`.
std::optional<ValueFault> readValue(Reader& in, std::vector<Level>& open) {
    const auto marker = in.bigEndian(1);
    if (!marker) {
        return ValueFault{Fault::cutShort};
    }
    bool isRead = true;
    switch (static_cast<Marker>(*marker)) {
    case Marker::number: isRead = in.skip(numberBytes); break;
    case Marker::boolean: isRead = in.skip(1); break;
    case Marker::string: isRead = in.skipText(2); break;
    case Marker::longString: isRead = in.skipText(4); break;
    case Marker::date: isRead = in.skip(dateBytes); break;
    case Marker::null:
    case Marker::undefined: break;
    // librtmp takes an ECMA array's count for no more than a hint, as we do: its members end as an object's.
    case Marker::ecmaArray:
        isRead = in.skip(countBytes);
        open.push_back({.isObject = true});
        break;
    case Marker::object: open.push_back({.isObject = true}); break;
    case Marker::strictArray: {
        // Each element takes a byte at least, and librtmp takes a count past 2^31 for none.
        const auto count = in.bigEndian(countBytes);
        isRead = count && *count <= in.left();
        open.push_back({.isObject = false, .elementsLeft = count.value_or(0)});
        break;
    }
    default: return ValueFault{Fault::foreignKind, static_cast<std::uint8_t>(*marker)};
    }
    return isRead ? std::nullopt : std::optional(ValueFault{Fault::cutShort});
}

}  // namespace

// Without recursion, since the levels may be many.
Amf0Reading readAmf0(std::string_view bytes, std::size_t limit) {
    Reader in(bytes);
    std::vector<Level> open;
    Amf0Reading reading;
    const auto fail = [&](Fault fault, std::size_t at) {
        reading.fault = fault;
        reading.faultAt = at;
        return reading;
    };
    for (;;) {
        const std::size_t valueAt = in.at();
        if (open.empty()) {
            if (in.atEnd()) {
                return reading;
            }
            if (in.startsWith(objectEnd)) {
                return fail(Fault::strayEnd, valueAt);
            }
        } else if (Level& level = open.back(); level.isObject) {
            if (in.startsWith(objectEnd)) {
                in.skip(objectEnd.size());
                open.pop_back();
                continue;
            }
            if (!in.skipText(2)) {
                return fail(Fault::cutShort, valueAt);
            }
        } else if (level.elementsLeft == 0) {
            open.pop_back();
            continue;
        } else {
            --level.elementsLeft;
        }
        const std::size_t markerAt = in.at();
        if (const auto fault = readValue(in, open)) {
            reading.foreignKind = fault->marker;
            return fail(fault->fault, markerAt);
        }
        reading.levels = std::max(reading.levels, open.size());
        if (reading.levels > limit) {
            return fail(Fault::tooDeep, markerAt);
        }
    }
}

}  // namespace kx
