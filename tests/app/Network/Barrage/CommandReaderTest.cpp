#include <gmock/gmock.h>

#include "app/Network/Barrage/CommandReader.h"
#include "standins/chat/ChatFrame.h"
#include "standins/chat/HostileChat.h"
#include "tests/support/Wait.h"

namespace {

constexpr std::size_t deliveryBytes = 1460;

/// The counts of "getuc" commands, as the main thread gets them.
class CommandReader : public testing::Test {
protected:
    void feed(const std::string& stream) {
        for (std::size_t at = 0; at < stream.size(); at += deliveryBytes) {
            reader.feed(std::string_view(stream).substr(at, deliveryBytes));
        }
    }
    [[nodiscard]] bool awaitIdle() {
        return test::waitUntil([&] { return reader.isIdle(); });
    }
    std::vector<int> counts(int first, int last) const {
        std::vector<int> numbers;
        for (int number = first; number <= last; ++number) {
            numbers.push_back(number);
        }
        return numbers;
    }

    std::vector<int> seen;
    int idles = 0;
    int resetAt = 0;
    kx::CommandReader reader{{.command =
                                  [this](const QJsonObject& command) {
                                      seen.push_back(command["count"].toInt());
                                      if (seen.back() == resetAt) {
                                          reader.reset();
                                      }
                                  },
                              .idle = [this] { ++idles; }}};
};

TEST_F(CommandReader, HandsOnAFloodWholeAndInOrder) {
    feed(standins::commandFlood(30'000, 700));
    EXPECT_FALSE(reader.isIdle());
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(seen, counts(1, 30'000));
    EXPECT_GE(idles, 1);
}

// One plain frame of commands, as large as a frame may be in proportion: what waits to be handed on is a
// few batches, not the frame.
TEST_F(CommandReader, AFrameOfAFloodWaitsAsBatchesNotAsAWhole) {
    constexpr int count = 200'000;
    feed(standins::commandFlood(count, count));
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(seen, counts(1, count));
    EXPECT_LE(reader.takePeakWaiting(), 2 * kx::CommandReader::batchCommands);
}

// Commands that inflate to a megabyte each from a kilobyte received: what waits to be handed on is a few
// megabytes of them once parsed, not what the bytes at hand hold, and a command whose text is made of small
// arrays counts at what they cost parsed, several times its text.
TEST_F(CommandReader, ABatchOfLargeCommandsIsBoundInParsedBytes) {
    constexpr int count = 32;
    const nlohmann::json smallArrays(std::vector<nlohmann::json>(128 << 10, {1}));
    const std::vector<std::pair<nlohmann::json, std::size_t>> cases{
        {std::string(1 << 20, 'x'), kx::CommandReader::batchBytes / (1 << 20) + 1},
        {smallArrays, 1},
    };
    for (const auto& [pad, mostWaiting] : cases) {
        seen.clear();
        std::string stream;
        for (int number = 1; number <= count; ++number) {
            stream += standins::encodeChatFrame({{"cmdid", "getuc"}, {"count", number}, {"pad", pad}}, true);
        }
        // In one piece, as the socket hands on what it has read.
        reader.feed(stream);
        ASSERT_TRUE(awaitIdle());
        EXPECT_EQ(seen, counts(1, count));
        EXPECT_LE(reader.takePeakWaiting(), mostWaiting) << pad.dump().size();
    }
}

// What was read before the reset, still on the I/O queue or waiting its turn, is gone; what follows is whole.
TEST_F(CommandReader, AResetFromAHandlerDropsTheRestOfTheStream) {
    resetAt = 5000;
    const std::string flood = standins::commandFlood(20'000, 700);
    feed(flood);
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() >= 5000; }));
    feed(standins::encodeChatFrame({{"cmdid", "getuc"}, {"count", 0}}, false));
    ASSERT_TRUE(awaitIdle());
    std::vector<int> expected = counts(1, 5000);
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
}

}  // namespace
