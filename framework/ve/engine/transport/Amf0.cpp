/*
 * Converts between AMF0 bytes and a tree of values. Writing recurses through the tree and appends
 * to one string. Reading uses a parser that remembers its first failure, which ends the open loops
 * and discards the whole result, so a caller never gets part of a message. Several wire types
 * share one form in memory, so a value that is read and written again may change its marker.
 */
#include "framework/ve/engine/transport/Amf0.h"

#include <bit>

#include "framework/ve/engine/transport/Bytes.h"

namespace AVE {
namespace {

enum class Marker : char {
    number = 0,
    boolean = 1,
    string = 2,
    object = 3,
    null = 5,
    undefined = 6,
    ecmaArray = 8,
    objectEnd = 9,
    strictArray = 10,
    date = 11,
    longString = 12,
};

// Top-level values have depth 0. Depth 16 is still read and 17 is refused, which bounds the
// recursion.
constexpr int maxDepth = 16;
// Counts the values of a whole message, nested ones included.
constexpr int maxValues = 4096;
constexpr std::size_t maxShortTextBytes = 0xFFFF;

void writeText(std::string& bytes, std::string_view text, int lengthBytes) {
    appendBigEndian(bytes, text.size(), lengthBytes);
    bytes += text;
}

// An object with the single member "a" = 1.0 takes 16 bytes: 03, 00 01 61, 00 3F F0 and six zeros,
// then 00 00 09.
void writeValue(std::string& bytes, const Amf0Value& item) {
    const auto mark = [&](Marker marker) { bytes += static_cast<char>(marker); };
    if (const auto* number = std::get_if<double>(&item.value)) {
        mark(Marker::number);
        appendBigEndian(bytes, std::bit_cast<std::uint64_t>(*number), 8);
    } else if (const auto* text = std::get_if<std::string>(&item.value)) {
        // A text of 65,535 bytes still has a 2-byte length; one more byte switches to the long
        // form.
        const bool isLong = text->size() > maxShortTextBytes;
        mark(isLong ? Marker::longString : Marker::string);
        writeText(bytes, *text, isLong ? 4 : 2);
    } else if (const auto* members = std::get_if<Amf0Value::Object>(&item.value)) {
        mark(Marker::object);
        for (const auto& [name, member] : *members) {
            writeText(bytes, name, 2);
            writeValue(bytes, member);
        }
        writeText(bytes, "", 2);
        mark(Marker::objectEnd);
    } else {
        mark(Marker::null);
    }
}

class Parser {
public:
    explicit Parser(std::string_view bytes) : in_(bytes) {}

    bool failed() const { return refused_ || in_.failed(); }
    bool atEnd() const { return in_.rest().empty(); }

    Amf0Value value(int depth) {
        if (depth > maxDepth || ++values_ > maxValues) {
            return refuse();
        }
        switch (static_cast<Marker>(in_.bigEndian(1))) {
        case Marker::number: return number();
        // Booleans become numbers, so number() reads them as 1 or 0.
        case Marker::boolean: return in_.bigEndian(1) != 0 ? 1.0 : 0.0;
        case Marker::string: return text(2);
        case Marker::longString: return text(4);
        case Marker::null:
        case Marker::undefined: return {};
        case Marker::ecmaArray: in_.take(4); return members(depth + 1);  // Its count is only a hint.
        case Marker::object: return members(depth + 1);
        case Marker::strictArray: return elements(depth + 1);
        case Marker::date: return date();
        default: return refuse();
        }
    }

private:
    Amf0Value refuse() {
        refused_ = true;
        return {};
    }

    double number() {
        // Read in a statement of its own, because the operands of | have no fixed order of
        // evaluation and the high half comes first.
        const std::uint64_t high = in_.bigEndian(4);
        return std::bit_cast<double>(high << 32 | in_.bigEndian(4));
    }

    double date() {
        const double milliseconds = number();
        // Skips the time zone, which follows the milliseconds.
        in_.take(2);
        return milliseconds;
    }

    std::string text(std::size_t lengthBytes) { return std::string(in_.take(in_.bigEndian(lengthBytes))); }

    Amf0Value::Object members(int depth) {
        Amf0Value::Object object;
        while (!failed()) {
            std::string name = text(2);
            // Only an empty name followed by the end marker closes the object; an empty name
            // before another marker is an ordinary member.
            if (name.empty() && in_.rest().starts_with(static_cast<char>(Marker::objectEnd))) {
                in_.take(1);
                break;
            }
            object.emplace_back(std::move(name), value(depth));
        }
        return object;
    }

    Amf0Value::Object elements(int depth) {
        Amf0Value::Object array;
        // The declared count is not relied on: the loop also stops at the first failed read or
        // exceeded limit. Nothing is reserved for it in advance.
        for (std::uint32_t count = in_.bigEndian(4); count > 0 && !failed(); --count) {
            array.emplace_back("", value(depth));
        }
        return array;
    }

    ByteReader in_;
    int values_ = 0;
    bool refused_ = false;
};

}  // namespace

const Amf0Value& Amf0Value::member(std::string_view name) const {
    // One lasting null gives the returned reference something to refer to, so lookups can be
    // chained through members that are absent.
    static const auto& null = *new Amf0Value;
    if (const auto* members = std::get_if<Object>(&value)) {
        for (const auto& [key, member] : *members) {
            // Of duplicate names, the first one wins.
            if (key == name) {
                return member;
            }
        }
    }
    return null;
}

double Amf0Value::number() const {
    const auto* number = std::get_if<double>(&value);
    return number ? *number : 0;
}

std::string_view Amf0Value::text() const {
    const auto* text = std::get_if<std::string>(&value);
    // The view points into this value, and must not be used after it changes or is destroyed.
    return text ? std::string_view(*text) : std::string_view();
}

std::string writeAmf0(const std::vector<Amf0Value>& values) {
    std::string bytes;
    for (const Amf0Value& value : values) {
        writeValue(bytes, value);
    }
    return bytes;
}

std::optional<std::vector<Amf0Value>> readAmf0(std::string_view bytes) {
    Parser parser(bytes);
    std::vector<Amf0Value> values;
    while (!parser.atEnd() && !parser.failed()) {
        values.push_back(parser.value(0));
    }
    // One failure discards the values already read too.
    return parser.failed() ? std::nullopt : std::optional(std::move(values));
}

}  // namespace AVE
