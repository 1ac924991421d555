#include <algorithm>
#include <future>
#include <sstream>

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

/// What passes, as kinds and stream times.
std::string pass(FrameGate& gate, char kind, std::uint64_t timeMs) {
    std::string passed;
    for (const JXFramePtr& frame : gate.admit(makeFrame(kind, timeMs))) {
        passed += frame->data + std::to_string(frame->timestamp) + " ";
    }
    return passed;
}

TEST(FrameGate, OpensAtAKeyFrameAfterSoundAndLeavesOutWhatWasCapturedBeforeIt) {
    FrameGate gate;
    const auto pass = [&](char kind, std::uint64_t timeMs) { return kx::pass(gate, kind, timeMs); };
    EXPECT_EQ(pass('K', 900), "");
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('a', 910), "");
    // Sound has come: a key frame is wanted now, and asked for once.
    EXPECT_TRUE(gate.takeKeyFrameWish());
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('P', 940), "");
    EXPECT_EQ(pass('a', 1005), "");
    // The sound held since then follows the key frame, if it was captured no earlier.
    EXPECT_EQ(pass('K', 1000), "K0 a5 ");
    EXPECT_EQ(pass('a', 990), "");
    EXPECT_EQ(pass('a', 1013), "a13 ");
    EXPECT_EQ(pass('P', 1040), "P40 ");
    EXPECT_FALSE(gate.takeKeyFrameWish());

    gate = FrameGate();
    for (std::uint64_t timeMs = 0; timeMs < 2 * FrameGate::maxHeldSoundFrames; ++timeMs) {
        pass('a', 1000 + timeMs);
    }
    const std::string passed = pass('K', 1000);
    EXPECT_EQ(std::ranges::count(passed, 'a'), FrameGate::maxHeldSoundFrames);
    EXPECT_TRUE(passed.ends_with("a127 "));

    gate = FrameGate(false);
    EXPECT_EQ(pass('a', 1900), "a0 ");
    EXPECT_FALSE(gate.takeKeyFrameWish());
    EXPECT_EQ(pass('P', 2000), "P100 ");
}

/// What passes of frames written as kinds and capture times, such as "a1000 K1000".
std::string passAll(FrameGate& gate, const std::string& frames) {
    std::istringstream words(frames);
    std::string passed;
    for (std::string word; words >> word;) {
        passed += pass(gate, word[0], std::stoull(word.substr(1)));
    }
    return passed;
}

TEST(FrameGate, ClosesAgainForANewConnectionAndLetsTheSoundGoOnWhenNoPictureComes) {
    FrameGate gate;
    EXPECT_EQ(passAll(gate, "a1000 K1000"), "K0 a0 ");
    gate.restart();
    EXPECT_TRUE(gate.takeKeyFrameWish());
    EXPECT_EQ(passAll(gate, "P2000 a2010 a2040"), "");
    // Stream time goes on, and what was captured before the new key frame stays out.
    EXPECT_EQ(passAll(gate, "K2030 a2020 P2060"), "K1030 a1040 P1060 ");

    gate.restart();
    std::string passed;
    for (std::uint64_t frame = 0; frame <= FrameGate::maxHeldSoundFrames; ++frame) {
        passed += pass(gate, 'a', 3000 + frame);
    }
    EXPECT_EQ(std::ranges::count(passed, 'a'), FrameGate::maxHeldSoundFrames + 1);
    EXPECT_TRUE(passed.starts_with("a2000 "));
    // Pictures still wait for a key frame.
    EXPECT_EQ(passAll(gate, "a3100 P3110 K3120"), "a2100 K2120 ");
}

TEST(StreamingBuffer, SortsWithinAWindowOfTenWhichTheEndOfALiveReleasesInOrder) {
    JXStreamingBuffer buffer;
    for (int i = 0; i < 10; ++i) {
        buffer.appendObject(makeFrame(i == 0 ? 'P' : 'a', 50));
    }
    buffer.appendObject(nullptr);
    EXPECT_EQ(buffer.count(), 0U);
    buffer.appendObject(makeFrame('K', 40));
    buffer.appendObject(makeFrame('a', 60));
    EXPECT_EQ(drain(buffer), "KP");
    // No later frame pushes the last ten on, so a stop releases them, behind what waits in the send list.
    buffer.appendObject(makeFrame('P', 55));
    EXPECT_EQ(buffer.count(), 1U);
    buffer.appendObject(makeFrame('K', 58));
    EXPECT_EQ(buffer.releaseSortWindow(), 12U);
    EXPECT_EQ(drain(buffer), "aaaaaaaaaPKa");
    EXPECT_EQ(buffer.waitingCount(), 0U);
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

// A stopped publisher, and its buffer with it, ends on a background thread while the buffer judges on the
// main queue and reports to that publisher.
TEST(StreamingBuffer, EndsOnAnotherThreadOnlyOnceTheJudgementUnderWayHasEnded) {
    struct EndsWhileReported : JXStreamingBufferDelegate {
        void streamingBufferBufferState(JXStreamingBuffer& reporter, JXBufferState /*state*/) override {
            ended = std::async(std::launch::async, [this] { buffer.reset(); });
            EXPECT_EQ(ended.wait_for(300ms), std::future_status::timeout);
            EXPECT_EQ(reporter.waitingCount(), 1U);
            ++reports;
        }
        std::unique_ptr<JXStreamingBuffer> buffer;
        std::future<void> ended;
        int reports = 0;
    } delegate;
    const test::FrozenClock frozen;
    delegate.buffer = std::make_unique<JXStreamingBuffer>(true, &delegate);
    delegate.buffer->appendObject(makeFrame('a', 0));
    test::advance(4s);
    ASSERT_TRUE(delegate.ended.valid());
    delegate.ended.get();
    test::advance(10s);
    EXPECT_EQ(delegate.reports, 1);
}

}  // namespace
}  // namespace kx
