#include <gtest/gtest.h>

#include "app/LiveKit/Publish/FrameGate.h"
#include "app/LiveKit/Publish/JXStreamingBuffer.h"
#include "tests/support/Wait.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

/// K is a key frame, P a predicted one, and a is sound.
JXFramePtr makeFrame(char kind, std::uint64_t timeMs) {
    JXFramePtr frame = std::make_unique<JXAudioFrame>();
    if (kind != 'a') {
        auto video = std::make_unique<JXVideoFrame>();
        video->isKeyFrame = kind != 'P';
        frame = std::move(video);
    }
    frame->timestamp = timeMs;
    frame->data = kind;
    return frame;
}

std::string drain(JXStreamingBuffer& buffer) {
    std::string kinds;
    while (const JXFramePtr frame = buffer.popFirstObject()) {
        kinds += frame->data;
    }
    return kinds;
}

TEST(FrameGate, OpensAtAKeyFrameAfterSoundAndLeavesOutWhatWasCapturedBeforeIt) {
    FrameGate gate;
    const auto pass = [&](char kind, std::uint64_t timeMs) {
        const JXFramePtr frame = makeFrame(kind, timeMs);
        return gate.admit(*frame) ? static_cast<std::int64_t>(frame->timestamp) : -1;
    };
    EXPECT_EQ(pass('K', 900), -1);
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('a', 910), -1);
    // Sound has come: a key frame is wanted now, and asked for once.
    EXPECT_TRUE(gate.takeKeyFrameWish());
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('P', 940), -1);
    EXPECT_EQ(pass('K', 1000), 0);
    EXPECT_EQ(pass('a', 990), -1);
    EXPECT_EQ(pass('a', 1013), 13);
    EXPECT_EQ(pass('P', 1040), 40);
    EXPECT_FALSE(gate.takeKeyFrameWish());
    gate = FrameGate(false);
    EXPECT_EQ(pass('a', 1900), 0);
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('P', 2000), 100);
}

TEST(StreamingBuffer, SortsWithinAWindowOfTen) {
    JXStreamingBuffer buffer;
    for (int i = 0; i < 10; ++i) {
        buffer.appendObject(makeFrame(i == 0 ? 'P' : 'a', 50));
    }
    buffer.appendObject(nullptr);
    EXPECT_EQ(buffer.count(), 0U);
    buffer.appendObject(makeFrame('K', 40));
    buffer.appendObject(makeFrame('a', 60));
    EXPECT_EQ(drain(buffer), "KP");
}

TEST(StreamingBuffer, DropsPredictedFramesThenAKeyPictureThenEverything) {
    struct Case {
        std::string head;  ///< A k has the time of the frame before it. Sound fills the list up to 50.
        std::uint64_t firstTimeMs;
        bool needDropFrame;
        std::string headLeft;
        std::int64_t counted;
    };
    for (const Case& each : {Case{"KPaPKP", 1, true, "KaKP", 2},
                             {"KkaK", 1, true, "aK", 2},
                             {"KaKK", 0, true, "aK", 2},
                             {"KPPK", 1, false, "KPPK", 0},
                             {"", 1, true, "", 0}}) {
        JXStreamingBuffer buffer(each.needDropFrame);
        std::uint64_t timeMs = each.firstTimeMs - 1;
        for (const char kind : each.head + std::string(61 - each.head.size(), 'a')) {
            buffer.appendObject(makeFrame(kind, kind == 'k' ? timeMs : ++timeMs));
        }
        EXPECT_EQ(drain(buffer),
                  each.head.empty() ? "a" : each.headLeft + std::string(51 - each.head.size(), 'a'));
        EXPECT_EQ(buffer.takeLastDropFrames(), each.counted) << each.head;
    }
}

TEST(StreamingBuffer, ReportsARiseUnlessTheListShrankWithinFiveSamples) {
    struct Trends : JXStreamingBufferDelegate {
        void streamingBufferBufferState(JXStreamingBuffer&, JXBufferState state) override {
            seen.push_back(state);
        }
        std::vector<JXBufferState> seen;
    } trends;
    const test::FrozenClock frozen;
    JXStreamingBuffer buffer(true, &trends);
    for (int i = 0; i < 15; ++i) {
        buffer.appendObject(makeFrame('a', i));
    }
    test::advance(4s);
    EXPECT_EQ(trends.seen, std::vector{JXBufferState::rising});
    test::advance(2s);
    buffer.popFirstObject();
    test::advance(3s);
    EXPECT_EQ(trends.seen.size(), 1U);
}

}  // namespace
}  // namespace kx
