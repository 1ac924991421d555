/*
 * Puts together AMF0 messages byte by byte and checks how many nesting levels answerNestingLevels
 * finds in them. The small helpers return encoded pieces that nest in one another, and a table
 * pairs each message with its expected count.
 */
#include <gtest/gtest.h>

#include "app/LiveKit/Publish/Amf0Nesting.h"

namespace kx {
namespace {

using namespace std::string_literals;

// The length goes first in two bytes, high byte first: 1100 becomes 04 4C. No type marker is
// added, since names inside objects have none.
std::string text(const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size())} + bytes;
}

std::string object(const std::string& name, const std::string& value) {
    // The value must bring its own marker. The s suffix keeps the zero bytes of the end mark,
    // which a plain literal would lose.
    return "\x03" + text(name) + value + "\x00\x00\x09"s;
}

std::string nestedArrays(int depth) {
    std::string bytes;
    for (int level = 0; level < depth; ++level) {
        bytes += "\x0A\x00\x00\x00\x01"s;
    }
    return bytes + "\x05";
}

constexpr std::uint8_t flexCommand = 17;
constexpr std::uint8_t command = 20;

// A line feed is 0x0A, the same byte as the marker of a strict array, so counting bytes instead of
// values would find 1100 levels here.
const std::string lineFeeds(1100, '\n');
const std::string result = "\x02"s + text("_result") + "\x00\x3F\xF0\x00\x00\x00\x00\x00\x00"s;

TEST(Amf0Nesting, CountsTheLevelsThatValuesOpenAndOnlyThoseUnlessItCannotFollowThem) {
    const struct {
        const char* name;
        std::string bytes;
        // The objects a and b, the array with a count in b and two nested arrays make 5, for
        // example. Past the bound of 1024 a followed message gives 1025, however deep it goes.
        std::size_t levels;
        std::uint8_t messageType = command;
    } cases[] = {
        {"a status whose description holds line feeds",
         result + object("fmsVer", "\x05") + object("description", "\x02" + text(lineFeeds)), 1},
        {"names and long texts of markers", object("\x03\x0A\x08", "\x0C\x00\x00\x04\x4C"s + lineFeeds), 1},
        {"a date and a boolean of markers", "\x0B\x03\x03\x03\x03\x03\x03\x03\x03\x0A\x0A\x01\x03"s, 0},
        {"objects, arrays and their ends",
         object("a", object("b", "\x08\x00\x00\x00\x09"s + text("c") + nestedArrays(2) + "\x00\x00\x09"s)),
         5},
        {"an array's elements, however many it announces",
         "\x0A\x00\x00\x00\x02\x02"s + text("\x0A") + "\x0A\x00\x00\x00\x00\x06"s, 2},
        {"an empty name that does not end its object", object("", "\x03\x00\x00\x09"s), 2},
        {"a bound passed", nestedArrays(2000), 1025},
        // Where it cannot follow, every byte that may mark a level counts.
        {"a text cut short", "\x02\xFF\xFF\x0A\x0A"s, 2},
        {"an object cut short", "\x03\x00\x01\x61\x03"s, 2},
        {"a switch to AMF3", result + "\x11\x0A\x0B\x01"s, 2},
        {"an object's end outside objects", "\x00\x00\x09\x0A"s, 2},
        {"a reference", object("a", "\x07\x00\x01"s), 2},
        // A flex command's values follow its first byte, which is 0 where they are AMF0.
        {"a flex status whose description holds line feeds",
         "\x00"s + result + "\x05" + object("info", object("description", "\x02" + text(lineFeeds))), 2,
         flexCommand},
        {"a flex command past the bound", "\x00"s + nestedArrays(20000), 1025, flexCommand},
        {"a flex command in AMF3", "\x01\x02"s + text("\n\n"), 2, flexCommand},
        {"a shared object, by its markers", result + "\x02" + text(lineFeeds), 1100, 19},
    };
    for (const auto& [name, bytes, levels, messageType] : cases) {
        EXPECT_EQ(answerNestingLevels(messageType, bytes, 1024), levels) << name;
    }
}

}  // namespace
}  // namespace kx
