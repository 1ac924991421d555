/*
 * Builds AMF0 values and RTMP chunks byte by byte and checks three steps with them: readAmf0 walks
 * a command's values, IngestAnswers::faultOf and isForLibrtmp judge a whole message, and
 * IngestAnswers::join puts messages together from chunks. The small builders nest into one
 * another, so that a case reads like the value it encodes. Expected byte positions count from the
 * start of those strings, so a changed builder shifts them. An IngestAnswers keeps the state of
 * its chunk streams from one join to the next, which is why each run of bytes gets a fresh one.
 */
#include <gtest/gtest.h>

#include "app/LiveKit/Publish/Amf0Nesting.h"
#include "app/LiveKit/Publish/IngestAnswers.h"
#include "tests/app/LiveKit/HostileAnswers.h"

namespace kx {
namespace {

using namespace std::string_literals;
using Fault = Amf0Reading::Fault;

// Puts the length in front as two bytes, high byte first, so it holds for up to 65535 bytes. The
// marker 0x02 is left to the caller, because names inside an object go without one.
std::string text(const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size())} + bytes;
}

// The end of an object is an empty name followed by 0x09. The literal needs its suffix s: without
// it the string would stop at the first zero byte.
std::string object(const std::string& name, const std::string& value) {
    return "\x03" + text(name) + value + "\x00\x00\x09"s;
}

// Each level is a strict array of one element, and the innermost value is a null. Depth 2 gives 0A
// 00 00 00 01 0A 00 00 00 01 05, which is 11 bytes.
std::string nestedArrays(int depth) {
    std::string bytes;
    for (int level = 0; level < depth; ++level) {
        bytes += "\x0A\x00\x00\x00\x01"s;
    }
    return bytes + "\x05";
}

// A line feed is the byte 0x0A, also the marker of a strict array, so a reader that lost its place
// in the text would take it for arrays. The case with a long text writes the length 1100 out as 00
// 00 04 4C; the two must change together.
const std::string lineFeeds(1100, '\n');
// A name and the number 1.0, in 19 bytes: 1 + 2 + 7 for the text and 1 + 8 for the number. A value
// appended to it starts at byte 19, the position that several faults below name.
const std::string result = "\x02"s + text("_result") + "\x00\x3F\xF0\x00\x00\x00\x00\x00\x00"s;

TEST(Amf0Reading, ReadsValuesWholeOrNamesTheFirstFault) {
    // The levels are the deepest nesting and not a count of containers: two objects side by side
    // give 1, while object a, object b, the keyed array and two nested arrays give 5. That keyed
    // array announces 0 members and still holds c, so its end mark closes it and not its count.
    const struct {
        const char* name;
        std::string bytes;
        Fault fault;
        std::size_t levels;
    } cases[] = {
        {"a status whose description holds line feeds",
         result + object("fmsVer", "\x05") + object("description", "\x02" + text(lineFeeds)), Fault::none, 1},
        {"names and long texts of markers", object("\x03\x0A\x08", "\x0C\x00\x00\x04\x4C"s + lineFeeds),
         Fault::none, 1},
        {"a date and a boolean of markers", "\x0B\x03\x03\x03\x03\x03\x03\x03\x03\x0A\x0A\x01\x03"s,
         Fault::none, 0},
        {"objects, arrays and their ends",
         object("a", object("b", "\x08\x00\x00\x00\x09"s + text("c") + nestedArrays(2) + "\x00\x00\x09"s)),
         Fault::none, 5},
        {"an empty name that does not end its object", object("", "\x03\x00\x00\x09"s), Fault::none, 2},
        {"as deep as the bound", nestedArrays(1024), Fault::none, 1024},
        {"past the bound", nestedArrays(2000), Fault::tooDeep, 1025},
        {"a text cut short", "\x02\xFF\xFF\x0A\x0A"s, Fault::cutShort, 0},
        {"an object still open", "\x03\x00\x01\x61\x05"s, Fault::cutShort, 1},
        {"an array of more elements than bytes", "\x0A\x00\x00\x00\x03\x05\x05"s, Fault::cutShort, 1},
        {"an array whose count librtmp takes for none", "\x0A\x80\x00\x00\x00\x05"s, Fault::cutShort, 1},
        {"a count cut short", "\x0A\x00\x00"s, Fault::cutShort, 1},
        {"a switch to AMF3", result + "\x11\x0A\x0B\x01"s, Fault::foreignKind, 0},
        {"a reference", object("a", "\x07\x00\x01"s), Fault::foreignKind, 1},
        {"a typed object", "\x10"s + text("T") + "\x00\x00\x09"s, Fault::foreignKind, 0},
        {"an object's end outside objects", result + "\x00\x00\x09\x0A"s, Fault::strayEnd, 0},
        {"the answer that made librtmp recurse", test::answerThatRecurses(), Fault::foreignKind, 0},
        {"the answer that made librtmp swell", test::answerThatSwells(), Fault::foreignKind, 0},
    };
    for (const auto& [name, bytes, fault, levels] : cases) {
        // The bound itself is still allowed: 1024 arrays read whole, and 2000 stop at level 1025,
        // the first one past it.
        const Amf0Reading reading = readAmf0(bytes, 1024);
        EXPECT_EQ(reading.fault, fault) << name;
        // Past a fault of another kind the levels mean nothing.
        if (fault == Fault::none || fault == Fault::tooDeep) {
            EXPECT_EQ(reading.levels, levels) << name;
        }
    }
    EXPECT_EQ(readAmf0(test::answerThatRecurses(), 1024).faultAt, 29U);
    EXPECT_EQ(readAmf0(test::answerThatRecurses(), 1024).foreignKind, 0x11);
}

// Which messages librtmp is handed, and which give the connection up before it sees them.
TEST(IngestAnswers, HandsLibrtmpOnlyWhatItNeedsAndItsReaderReadsWhole) {
    constexpr std::uint8_t command = 20;
    constexpr std::uint8_t flexCommand = 17;
    const struct {
        const char* name;
        std::uint8_t type;
        std::string body;
        bool isHanded;
        const char* fault;
    } cases[] = {
        {"a status", command, result + "\x05" + object("code", "\x02" + text("NetStream.Publish.Start")),
         true, ""},
        {"a flex status", flexCommand, "\x00"s + result + "\x05", true, ""},
        // librtmp reads only those that open with a name.
        {"a command without a name", command, "\x11\x0A\x07\xFF\xFF\xFF\xE5"s, false, ""},
        {"a flex command in AMF3", flexCommand, "\x01\x06\x05\x61"s, false, ""},
        {"an empty flex command", flexCommand, "", false, ""},
        {"a ping", 4, "\x00\x06\x00\x00\x00\x01"s, true, ""},
        {"a window size", 5, "\x00\x26\x25\xA0"s, true, ""},
        {"a window size cut short", 5, "\x00\x26"s, false, "a control message of type 5 of 2 bytes"},
        {"metadata", 18, result + "\x11\x0A"s, false, ""},
        {"an aggregate", 22, "\x12\x00\x00\x02\x11\x0A"s, false, ""},
        {"a shared object", 19, "\x11\x0A"s, false, ""},
        {"the answer that made librtmp recurse", command, test::answerThatRecurses(), true,
         "a value of kind 0x11 at its byte 29"},
        {"the answer that made librtmp swell", command, test::answerThatSwells(), true,
         "a value of kind 0x11 at its byte 19"},
        {"the same as a flex command", flexCommand, '\0' + test::answerThatSwells(), true,
         "a value of kind 0x11 at its byte 19"},
        {"a command too deep", command, result + nestedArrays(1100), true, "nests deeper than 1024 levels"},
        {"a command cut short", command, result + "\x02\x00\x09"s, true, "run past its end at its byte 19"},
    };
    // The flex rows carry one byte ahead of the command, and positions are counted after that
    // byte: the same answer is expected to fail at byte 19 with it and without it.
    for (const auto& [name, type, body, isHanded, fault] : cases) {
        const IngestAnswers::Message message{type, body};
        const std::string found = IngestAnswers::faultOf(message);
        // isHanded is compared only in rows without a fault. The bodies of types 18, 19 and 22
        // hold the 0x11 that is a fault in a command, but they are expected to be left out without
        // giving the connection up.
        if (*fault == '\0') {
            EXPECT_EQ(found, "") << name;
            EXPECT_EQ(IngestAnswers::isForLibrtmp(message), isHanded) << name;
        } else {
            EXPECT_NE(found.find(fault), std::string::npos) << name << ": " << found;
        }
    }
}

// Writes the lowest `bytes` bytes of the value, highest first; the cast drops whatever lies above
// each one. 300 in 3 bytes gives 00 01 2C.
std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift);
    }
    return out;
}

/// A chunk whose header has the given format, with a time field of `time`.
std::string chunk(int format, int chunkStream, const std::string& payload, std::uint32_t length = 0,
                  std::uint8_t type = 20, std::uint32_t time = 0) {
    // The format takes the top two bits of the first byte. Streams below 64 fit in the other six,
    // so format 3 on stream 5 is C5; from 64 on those bits are 0 and a second byte holds the
    // stream less 64, so format 0 on stream 74 is 00 4A less 40, that is 00 0A.
    std::string bytes =
        chunkStream < 64 ? std::string(1, static_cast<char>(format << 6 | chunkStream))
                         : std::string{static_cast<char>(format << 6), static_cast<char>(chunkStream - 64)};
    // Each higher format leaves out more of the header, which the reader must take from the chunk
    // before on the same stream: 3 has no fields, 2 only the time, 1 also length and type, 0 also
    // the message stream.
    if (format < 3) {
        bytes += bigEndian(time, 3);
    }
    if (format < 2) {
        bytes += bigEndian(length, 3) + static_cast<char>(type);
    }
    if (format == 0) {
        bytes += bigEndian(0, 4);
    }
    // A time field of FF FF FF says that the time follows in four bytes of its own, after the rest
    // of the header.
    if (time >= 0xFFFFFF) {
        bytes += bigEndian(time, 4);
    }
    return bytes + payload;
}

// Stops at the first piece that join refuses, but keeps the messages finished before it. The
// caller reads the reason from the `answers` it passed in.
std::vector<IngestAnswers::Message> joined(const std::vector<std::string>& pieces, IngestAnswers& answers) {
    std::vector<IngestAnswers::Message> messages;
    for (const std::string& piece : pieces) {
        if (!answers.join(piece, messages)) {
            break;
        }
    }
    return messages;
}

TEST(IngestAnswers, JoinsInterleavedChunksHoweverTheBytesArrive) {
    const std::string first(300, 'a');
    const std::string second(200, 'b');
    // Two messages in chunks of 128 bytes by turns, then a larger chunk size and a third message in one
    // chunk with an extended time.
    const std::string bytes = chunk(0, 3, first.substr(0, 128), 300) +
                              chunk(0, 5, second.substr(0, 128), 200, 18) +
                              chunk(3, 3, first.substr(128, 128)) + chunk(3, 5, second.substr(128)) +
                              chunk(3, 3, first.substr(256)) + chunk(0, 2, bigEndian(4096, 4), 4, 1) +
                              chunk(1, 5, first, 300, 20, 0xFFFFFF) + chunk(3, 5, "", 0);
    // Pieces of 1 and 7 bytes cut through headers as well as payloads, so the state between two
    // calls of join must hold a half-read header too.
    for (const std::size_t pieceBytes : {bytes.size(), std::size_t{1}, std::size_t{7}}) {
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < bytes.size(); at += pieceBytes) {
            pieces.push_back(bytes.substr(at, pieceBytes));
        }
        IngestAnswers answers;
        const auto messages = joined(pieces, answers);
        EXPECT_EQ(answers.fault(), "") << pieceBytes;
        // The second text ends first, after 128 + 72 bytes, while the first needs 128 + 128 + 44;
        // messages come in the order in which they end. The chunk size message is handed out as
        // well, and the bare header at the end yields nothing.
        ASSERT_EQ(messages.size(), 4U) << pieceBytes;
        EXPECT_EQ(messages[0].type, 18);
        EXPECT_EQ(messages[0].body, second);
        EXPECT_EQ(messages[1].body, first);
        EXPECT_EQ(messages[2].type, 1);
        EXPECT_EQ(messages[3].body, first);
    }
}

TEST(IngestAnswers, GivesUpAtTheFirstChunkThatPassesABound) {
    // Streams 10 to 74 are 65, one more than allowed. Each message is complete in its single byte,
    // so only the number of streams can be at fault.
    std::string manyStreams;
    for (int stream = 10; stream < 75; ++stream) {
        manyStreams += chunk(0, stream, "x", 1);
    }
    // Five messages announce 1310720 bytes together but bring only 640, and no fault is expected:
    // the bound on messages under way counts bytes that have come, not announced lengths.
    std::string manyUnfinished;
    for (int stream = 3; stream < 8; ++stream) {
        manyUnfinished += chunk(0, stream, std::string(128, 'x'), IngestAnswers::maxMessageBytes);
    }
    // Chunks of a byte less than the largest message, each the first of one.
    const std::uint32_t largest = IngestAnswers::maxMessageBytes;
    // With a chunk size of 262143 each chunk leaves its message one byte short, so none is
    // finished and taken off the count. Two of them make 524286 bytes, just within 524288, and the
    // third goes past it.
    std::string largeChunks = chunk(0, 2, bigEndian(largest - 1, 4), 4, 1);
    for (int stream = 3; stream < 6; ++stream) {
        largeChunks += chunk(0, stream, std::string(largest - 1, 'x'), largest);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        // At its header, before any of it has come.
        {"a message past the bound", chunk(0, 3, "", 1'000'000), "of 1000000 bytes, more than 262144"},
        {"many chunk streams", manyStreams, "more than 64 chunk streams"},
        {"many messages under way", largeChunks, "more than 524288 bytes in messages under way"},
        {"a new message in the middle of one", chunk(0, 3, std::string(128, 'a'), 200) + chunk(1, 3, "ab", 2),
         "before the one"},
        {"a chunk size of 0", chunk(0, 2, bigEndian(0, 4), 4, 1), "sets no chunk size"},
    };
    for (const auto& [name, bytes, fault] : cases) {
        IngestAnswers answers;
        joined({bytes}, answers);
        EXPECT_NE(answers.fault().find(fault), std::string::npos) << name << ": " << answers.fault();
    }
    IngestAnswers answers;
    EXPECT_EQ(joined({manyUnfinished}, answers).size(), 0U);
    EXPECT_EQ(answers.fault(), "");
}

}  // namespace
}  // namespace kx
