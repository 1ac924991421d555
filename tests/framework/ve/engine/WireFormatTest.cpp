/*
 * Checks the byte formats of the streaming protocols, and the decisions on what to send, without a
 * network. The readers get bytes written out in hex and either yield exact messages or refuse
 * input whose lengths, counts or depth pass their limits. The send queue and the bandwidth
 * estimator carry state from call to call, so their cases feed them a history in order and judge
 * the outcome. Time is just a number in that input, and no case waits.
 */
#include <gmock/gmock.h>

#include "framework/ve/engine/transport/Amf0.h"
#include "framework/ve/engine/transport/ChunkStream.h"
#include "framework/ve/engine/transport/FlvTags.h"
#include "framework/ve/engine/transport/MediaUrl.h"
#include "framework/ve/engine/transport/SendQueue.h"
#include "framework/ve/engine/transport/TCPBandwidthEst.h"
#include "platform/core/Encoding.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::FieldsAre;

// Spaces are only for reading and are taken out first. A typing error in the hex makes value()
// throw, which fails the test.
std::string bytesOf(std::string hex) {
    std::erase(hex, ' ');
    return platform::fromHex(hex).value();
}

TEST(ChunkReader, JoinsInterleavedChunksOfEveryHeaderFormatByteByByte) {
    // The top two bits of a chunk's first byte choose the header: 02 and 06 bring a full one, 40
    // leaves out the message stream, 80 has only a time difference and c0 nothing. The low six
    // bits name the chunk stream, and 0 there means 64 plus the next byte, so 00 05 is 69.
    const std::string wire =
        bytesOf("02 000000 000004 01 00000000 00000002"       // The chunk size becomes 2.
                "06 ffffff 000003 09 01000000 01000000 6162"  // Video with an extended time stamp begins,
                "00 05 00000a 000001 08 01000000 78"          // audio on chunk stream 69 comes between,
                "c6 01000000 63"                              // and the video ends.
                "80 05 000017 79"                             // 23 ms later,
                "c0 05 7a"                                    // and as much again.
                "40 05 000001 000002 12 3132");
    ChunkReader reader;
    std::deque<Message> messages;
    // A chunk may be cut anywhere on its way, so the reader has to keep half a header or payload
    // between calls.
    for (const char byte : wire) {
        ASSERT_TRUE(reader.feed({&byte, 1}, messages));
    }
    // Messages come in the order in which they are completed, so the sound precedes the video that
    // began before it. The differences add up on chunk stream 69: 10 + 23 = 33, 23 again gives 56,
    // and 1 more gives 57.
    EXPECT_THAT(messages, ElementsAre(FieldsAre(MessageType::audio, 10, "x", 1),
                                      FieldsAre(MessageType::video, 0x1000000, "abc", 1),
                                      FieldsAre(MessageType::audio, 33, "y", 1),
                                      FieldsAre(MessageType::audio, 56, "z", 1),
                                      FieldsAre(MessageType::data, 57, "12", 1)));
    // With a chunk size of 2 the payload splits into ab and c. The extended time stamp has to be
    // repeated in the second chunk, since a reader expects it there.
    EXPECT_EQ(writeChunks(messages[1], 6, 2),
              bytesOf("06 ffffff 000003 09 01000000 01000000 6162 c6 01000000 63"));
}

TEST(HostileInput, LimitsAreKept) {
    std::string manyStreams;
    // A first byte of 0 selects the two-byte form, so these are 100 different chunk streams, from
    // 64 to 163, each with state for the reader to keep.
    for (char id = 0; id < 100; ++id) {
        manyStreams += std::string{0, id} + bytesOf("000000 000000 08 01000000");
    }
    // A chunk size of 0 could never carry a payload on, and ffffff announces a message of
    // 16'777'215 bytes. Each input gets a new reader, so that one refusal does not cause the next.
    for (const std::string& wire : {bytesOf("02 000000 000004 01 00000000 00000000"),
                                    bytesOf("06 000000 ffffff 09 01000000"), manyStreams}) {
        std::deque<Message> messages;
        EXPECT_FALSE(ChunkReader().feed(wire, messages)) << platform::toHex(wire);
    }

    std::string deep;
    // Each round opens an array of one element inside the one before, which would take a recursive
    // reader 100 levels down.
    for (int depth = 0; depth < 100; ++depth) {
        deep += bytesOf("0a 00000001");
    }
    // The second input promises over four thousand million elements and holds 10'000. The third
    // promises a string of that length and holds one byte.
    for (const std::string& wire :
         {deep + '\5', bytesOf("0a ffffffff") + std::string(10'000, '\5'), bytesOf("0c ffffffff 61")}) {
        EXPECT_FALSE(readAmf0(wire).has_value());
    }
}

TEST(MediaUrl, SplitsWhatIsSoundAndRefusesTheRest) {
    // The brackets belong to the address syntax and not to the host. The slash after the question
    // mark does not divide the path, so the query stays whole in the stream name.
    const MediaUrl url = MediaUrl::parse("rtmp://[::1]:19/host/kxlive/v7&a=1?k=x/y").value();
    EXPECT_EQ(std::tuple(url.host, url.port, url.application(), url.streamName()),
              std::tuple("::1", 19, "host/kxlive", "v7&a=1?k=x/y"));
    EXPECT_EQ(MediaUrl::parse("rtmp://h/live/s").value().port, 1935);
    // Port 99999 does not fit into 16 bits. The line break in the last address would start a
    // header line of its own if it got into an HTTP request.
    for (const char* text : {"", "ftp://h/a/b", "rtmp://h/live", "rtmp://h/live/", "rtmp://h:99999/a/b",
                             "rtmp:///a/b", "http://h/a\r\nX: y"}) {
        EXPECT_FALSE(MediaUrl::parse(text)) << text;
    }
}

TEST(SendQueue, ABacklogIsDroppedAndPicturesResumeWithAKeyFrame) {
    SendQueue queue;
    queue.push({MessageType::video, 0, avcSequenceHeader("gabc", "h")});
    // Only the pictures at 0 and 5000 are key frames. Those between depend on the first and are
    // useless once it is dropped.
    for (std::uint32_t timeMs = 0; timeMs <= 5000; timeMs += 1000) {
        queue.push({MessageType::video, timeMs, avcPicture("p", timeMs % 5000 == 0)});
        queue.push({MessageType::audio, timeMs, aacFrame("a")});
    }
    std::string order;
    while (const auto tag = queue.pop()) {
        // FLV marks the video sequence header as a key frame too, so the header is asked about
        // first.
        order += isSequenceHeader(*tag)            ? "H"
                 : isKeyFrame(*tag)                ? "K"
                 : tag->type == MessageType::video ? "p"
                                                   : "a";
    }
    // The header outlives the drop because no later picture can be decoded without it. The video
    // then resumes at 5000, with one sound frame left from before it.
    EXPECT_EQ(order, "HaKa");
}

TEST(TCPBandwidthEst, ReportsOveruseWhileBytesPileUpAndRecovers) {
    CTCPBandwidthEst estimator;
    CTCPBandwidthEst::Sample sample{.roundTripTime = 20ms};
    const auto run = [&](int seconds, int offeredKbit, int capacityKbit) {
        std::vector<CTCPBandwidthEst::Report> reports;
        for (int step = 0; step < seconds * 10; ++step) {
            if (const auto report = estimator.Update(sample)) {
                reports.push_back(*report);
            }
            sample.time += 100ms;
            // Kilobits times 100 ms are bits, so 640 makes 8000 bytes a step. Everything offered
            // counts as written, even what still waits, so the rate that got through shows only
            // when the growth of the waiting bytes is taken off.
            sample.bytesWritten += offeredKbit * 100 / 8;
            sample.bytesWaiting =
                std::max(0, static_cast<int>(sample.bytesWaiting) + (offeredKbit - capacityKbit) * 100 / 8);
        }
        EXPECT_LE(std::ssize(reports), seconds);
        return reports.back();
    };
    EXPECT_THAT(run(3, 640, 2000), FieldsAre(false, 640'000, 20, 0));
    // The backlog grows by 4000 bytes a step, to 200'000 after 5 s. At 320 kbit/s that takes about
    // 5 s to send, well over the 2000 expected here.
    EXPECT_THAT(run(5, 640, 320),
                FieldsAre(true, testing::FloatNear(320'000, 25'000), 20, testing::Gt(2000)));
    // The sample goes on from the run before, backlog included. It drains by 17'000 bytes a step
    // and is gone after 12 steps, which leaves over 6 s for the recovery.
    EXPECT_FALSE(run(8, 640, 2000).isOveruse);
}

}  // namespace
}  // namespace AVE
