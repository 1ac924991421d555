#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <algorithm>
#include <random>

#include <gmock/gmock.h>
#include <malloc.h>

#include "app/Network/Barrage/Frame.h"
#include "app/Network/Barrage/FrameReader.h"
#include "standins/chat/ChatFrame.h"
#include "tests/support/Sanitizers.h"

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int inflatedLengthAt = 2;
constexpr int payloadLengthAt = 6;

std::string frame(int number, bool compressed = false) {
    return standins::encodeChatFrame({{"n", number}}, compressed);
}

std::string rawFrame(const QByteArray& payload) {
    return kx::encodeFrame(kx::FrameType::json, payload).toStdString();
}

std::string patched(std::string bytes, int offset, quint32 value) {
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

class FrameReader : public testing::Test {
protected:
    std::vector<int> seen;
    int resetAt = -1;
    bool pausesEach = false;
    kx::FrameReader reader{[this](const QJsonObject& command) {
        seen.push_back(command["n"].toInt());
        if (seen.back() == resetAt) {
            reader.reset();
        }
        if (pausesEach) {
            reader.pause();
        }
    }};
};

TEST_F(FrameReader, GivesTheSameCommandsWhereverTheStreamIsCut) {
    const std::string stream = frame(1) + rawFrame("") +
                               standins::encodeChatFrame(json::array({{{"n", 2}}, {{"n", 3}}}), true) +
                               frame(4);
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        seen.clear();
        for (std::size_t start = 0; start < stream.size(); start += piece) {
            reader.feed(stream.substr(start, piece));
        }
        ASSERT_THAT(seen, ElementsAre(1, 2, 3, 4)) << "in pieces of " << piece;
    }
}

TEST_F(FrameReader, SkipsABadFrameAndGoesOn) {
    for (const std::string& bad :
         {patched(frame(1, true), inflatedLengthAt, 3),
          patched(frame(1, true), inflatedLengthAt, 104'857'601), patched(frame(1), inflatedLengthAt, 50),
          rawFrame("{\"n\":1"), rawFrame("1"), rawFrame("{\"n\":1,\"text\":\"\xff\"}")}) {
        seen.clear();
        reader.feed(bad + frame(2));
        EXPECT_THAT(seen, ElementsAre(2));
    }
}

TEST_F(FrameReader, DropsTheDeliveryOfAnOversizedFrameButWaitsForTheLargestAllowed) {
    for (const quint32 length : {104'857'589U, 0xFFFFFFF4U, 0xFFFFFFFFU}) {
        seen.clear();
        reader.feed(patched(frame(1), payloadLengthAt, length) + frame(2));
        reader.feed(frame(3));
        EXPECT_THAT(seen, ElementsAre(3)) << length;
    }
    seen.clear();
    reader.feed(patched(frame(1), payloadLengthAt, 104'857'588));
    reader.feed(frame(2));
    EXPECT_THAT(seen, IsEmpty());
}

// The inflation goes in steps of its own size: a payload that fills its last step exactly must still end.
TEST_F(FrameReader, InflatesToItsBoundAndNoFurther) {
    const auto padded = [](std::size_t inflatedBytes) {
        const std::size_t frameText = json({{"n", 1}, {"pad", ""}}).dump().size();
        return standins::encodeChatFrame({{"n", 1}, {"pad", std::string(inflatedBytes - frameText, 'x')}},
                                         true);
    };
    constexpr std::size_t bound = kx::FrameReader::maxInflatedBytes;
    for (const std::size_t bytes : {std::size_t{64 * 1024}, bound}) {
        seen.clear();
        reader.feed(padded(bytes) + frame(2));
        EXPECT_THAT(seen, ElementsAre(1, 2)) << bytes;
    }
    seen.clear();
    reader.feed(padded(bound + 1) + frame(2));
    EXPECT_THAT(seen, ElementsAre(2));
}

// A frame's array is handed on an element at a time: what a parse of the whole would give, in whatever
// text a server writes. An element that is not an object is an empty command, as it always was.
TEST_F(FrameReader, HandsOnAnArrayAsAWholeParseWouldGiveIt) {
    const std::pair<QByteArray, std::vector<int>> cases[] = {
        {R"( [ {"n" : 1} , {"n":2,"t":"]}[{\"\\"} ,{"n":3,"a":[[{}],"]"]} ] )", {1, 2, 3}},
        {"[]", {}},
        {"[1, \"[\", [2], null, {\"n\":4}, true]", {0, 0, 0, 0, 4, 0}},
        {"\n[\t{\"n\":1}\r]\n", {1}},
    };
    for (const auto& [text, expected] : cases) {
        seen.clear();
        reader.feed(rawFrame(text) + frame(9));
        std::vector<int> withNext = expected;
        withNext.push_back(9);
        EXPECT_EQ(seen, withNext) << text.toStdString();
    }
}

// What a frame gave when its text was parsed as a whole: an object is a command, and so is each element of
// an array, an empty one where the element is not an object.
std::vector<QJsonObject> wholeParse(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isObject()) {
        return {document.object()};
    }
    std::vector<QJsonObject> commands;
    for (const QJsonValue element : document.array()) {
        commands.push_back(element.toObject());
    }
    return commands;
}

TEST(FrameReaderText, GivesWhatAWholeParseGave) {
    const QByteArray texts[] = {
        "[]",
        " [ ] ",
        "[{}]",
        "\xEF\xBB\xBF[{\"n\":1},{\"n\":2}]",
        "\xEF\xBB\xBF{\"n\":1}",
        " \t\r\n[ \t\r\n{ \"n\" : 1 } \t\r\n, \t\r\n{\"n\":2} \t\r\n] \t\r\n",
        R"([{"a":[1,[2,{"b":[]}]],"c":{"d":{"e":[{}]}}},[[[]]],{"n":3}])",
        R"([{"t":"]}[{\"\\"},{"t":"\\\\"},{"t":"\\\"]"},{"]":"[","}":"{"}])",
        R"([{"t":"\u005d\u0022\u005c\ud83d\ude00","u":"主播好"}])",
        R"(["[", "\"", -1.5e3, 0, true, false, null, [], [{"n":1}], {"n":4}])",
        R"({"cmdid":"one","list":[{"n":1},{"n":2}]})",
        R"("text")",
        "1",
        "",
    };
    for (const QByteArray& text : texts) {
        std::vector<QJsonObject> seen;
        kx::FrameReader reader{[&seen](const QJsonObject& command) { seen.push_back(command); }};
        reader.feed(rawFrame(text));
        EXPECT_EQ(seen, wholeParse(text)) << text.toStdString();
    }
}

// The sanitizers' runtime answers it; g++ installs no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

/// What the program's blocks of memory hold, as its allocator counts them: a sanitizer's own allocator in
/// place of the C library's where one runs.
std::size_t bytesInUse() {
    if constexpr (test::builtUnderSanitizer) {
        return __sanitizer_get_current_allocated_bytes();
    }
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// `piece` as often as fits in `bytes`, joined by commas.
std::string joined(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() + 1 < bytes) {
        text += (text.empty() ? "" : ",") + piece;
    }
    return text;
}

// A command of each shape, of a megabyte or two, holds once parsed no more than the reader counts for it:
// what waits in a batch is bounded by what its commands really take.
TEST(FrameReaderText, CountsNoLessThanACommandTakesOnceParsed) {
    const std::string eAcute = "\xC3\xA9";
    const std::pair<const char*, std::string> pads[] = {
        {"a long string", '"' + std::string(1 << 20, 'x') + '"'},
        {"a long string of CJK", '"' + joined("\xE5\xAD\x97", 1 << 20) + '"'},
        {"short strings", '[' + joined(R"("xxx")", 1 << 20) + ']'},
        {"short strings beyond ASCII", '[' + joined('"' + eAcute + "xx" + '"', 1 << 20) + ']'},
        {"empty strings", '[' + joined(R"("")", 1 << 20) + ']'},
        {"numbers", '[' + joined("1", 1 << 20) + ']'},
        {"null", '[' + joined("null", 1 << 20) + ']'},
        {"small arrays", '[' + joined("[1]", 1 << 20) + ']'},
        {"small objects", '[' + joined(R"({"":0})", 1 << 20) + ']'},
        {"empty arrays", '[' + joined("[[]]", 1 << 20) + ']'},
    };
    for (const auto& [what, pad] : pads) {
        const std::string stream = rawFrame(QByteArray::fromStdString(R"({"cmdid":"x","pad":)" + pad + '}'));
        QJsonObject kept;
        std::size_t counted = 0;
        kx::FrameReader reader{[&](const QJsonObject& command) {
            kept = command;
            counted = reader.parsedBytes();
        }};
        const std::size_t before = bytesInUse();
        reader.feed(stream);
        const std::size_t taken = bytesInUse() - before;
        ASSERT_FALSE(kept.isEmpty()) << what;
        // What a megabyte of text takes always differs by a few hundred bytes from one run to another.
        EXPECT_GE(counted + counted / 64, taken) << what;
    }
}

// The commands before a fault in the array are handed on; the frame ends there and the next is read. No
// nesting, however deep, is followed on the stack.
TEST_F(FrameReader, AnArrayThatBreaksOffEndsItsFrameThere) {
    constexpr int deepNesting = 1'000'000;
    for (const QByteArray& broken :
         {QByteArray(R"([{"n":1},{"n":2])"), QByteArray(R"([{"n":1} {"n":2}])"),
          QByteArray(R"([{"n":1},{"n":2)"), QByteArray(R"([{"n":1},tru])"), QByteArray(R"([{"n":1},)"),
          QByteArray(R"([{"n":1},{"t":"]}])"), QByteArray(R"([{"n":1},"\)"),
          R"([{"n":1},)" + QByteArray(deepNesting, '[') + QByteArray(deepNesting, ']') + ']',
          R"([{"n":1},)" + QByteArray(deepNesting, '{')}) {
        seen.clear();
        reader.feed(rawFrame(broken) + frame(3));
        EXPECT_THAT(seen, ElementsAre(1, 3)) << broken.toStdString();
    }
}

// A pause holds back the rest of a frame as well as the frames after it.
TEST_F(FrameReader, APauseInTheMiddleOfAFrameHoldsItsOtherCommands) {
    pausesEach = true;
    for (const bool compressed : {false, true}) {
        seen.clear();
        const auto three = json::array({{{"n", 1}}, {{"n", 2}}, {{"n", 3}}});
        reader.feed(standins::encodeChatFrame(three, compressed) + frame(4));
        EXPECT_THAT(seen, ElementsAre(1));
        reader.feed(frame(5));
        EXPECT_THAT(seen, ElementsAre(1, 2));
        for (int feeds = 0; feeds < 4; ++feeds) {
            reader.feed({});
        }
        EXPECT_THAT(seen, ElementsAre(1, 2, 3, 4, 5)) << compressed;
    }
}

// Commands that differ in nothing shrink to a few bytes for thousands: beyond a command for each byte of
// the payload and the connection's reserve, they are counted and dropped. What a frame leaves of its bound
// fills the reserve again, and a new connection starts with it full.
TEST_F(FrameReader, ACompressedFrameGivesNoMoreCommandsThanItHasBytesAndTheReserve) {
    constexpr std::uint64_t reserve = kx::FrameReader::compressedCommandReserve;
    const auto alike = [](std::size_t count) {
        return standins::encodeChatFrame(json(count, {{"n", 1}}), true);
    };
    const std::size_t count = 4 * reserve;
    const std::string bomb = alike(count);
    const std::size_t payloadBytes = bomb.size() - kx::FrameHeader::size;
    ASSERT_LT(payloadBytes + reserve, count);
    reader.feed(bomb + frame(2));
    EXPECT_EQ(seen.size(), payloadBytes + reserve + 1);
    EXPECT_EQ(seen.back(), 2);
    EXPECT_EQ(reader.takeDroppedCommands(), count - payloadBytes - reserve);
    EXPECT_EQ(reader.takeDroppedCommands(), 0U);

    // The reserve is spent: the next such frame gives its bytes' worth.
    seen.clear();
    reader.feed(bomb);
    EXPECT_EQ(seen.size(), payloadBytes);
    EXPECT_EQ(reader.takeDroppedCommands(), count - payloadBytes);

    // Frames of chat give back what they leave, so that a batch of likes that repeat is handed on whole.
    seen.clear();
    std::mt19937 random(7);
    std::string chat(8000, ' ');
    std::ranges::generate(chat, [&] { return static_cast<char>('a' + random() % 26); });
    for (int frames = 0; frames < 2; ++frames) {
        reader.feed(standins::encodeChatFrame(json(std::vector<json>{{{"n", 1}, {"text", chat}}}), true));
    }
    const std::string likes = alike(1000);
    ASSERT_LT(likes.size(), 1000U);
    reader.feed(likes);
    EXPECT_EQ(seen.size(), 2U + 1000U);
    EXPECT_EQ(reader.takeDroppedCommands(), 0U);

    // A new connection starts with the reserve full.
    reader.feed(bomb);
    reader.reset();
    seen.clear();
    reader.feed(bomb);
    EXPECT_EQ(seen.size(), payloadBytes + reserve);
}

TEST_F(FrameReader, AHandlerMayResetItInTheMiddleOfBufferedBytes) {
    resetAt = 1;
    const std::string stream = standins::encodeChatFrame(json::array({{{"n", 1}}, {{"n", 2}}}), true) +
                               frame(3) + frame(4).substr(0, 15);
    reader.feed(stream.substr(0, 5));
    reader.feed(stream.substr(5));
    reader.feed(frame(5));
    EXPECT_THAT(seen, ElementsAre(1, 5));
}

}  // namespace
