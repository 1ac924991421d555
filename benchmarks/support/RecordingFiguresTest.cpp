// The figures that a benchmark reads from a recording, on packet lists made by hand.

#include <cmath>

#include <gtest/gtest.h>

#include "benchmarks/support/RecordingFigures.h"

namespace {

using Packets = std::vector<test::Recording::Packet>;

// Lets the tests list only packets; codec and profile are fixed.
test::Recording::Track trackOf(Packets packets) {
    return {.codec = "h264", .profile = "Main", .packets = std::move(packets)};
}

TEST(RecordingFigures, largestWindowSlidesOverThePacketsInTheirPresentationOrder) {
    struct Case {
        const char* what;
        Packets packets;
        double expected;
    };
    // In the burst, the packet at 1.5 pushes out the one at 0.0 and leaves 500 + 500. At 1.95 the
    // one at 0.9 is 1.05 s old and goes too, leaving 510, so the largest stays 1000.
    const Case cases[] = {
        {"nothing", {}, 0},
        // Whole seconds counted apart would give 510 twice.
        {"a burst across a second's boundary", {{0.0, 10}, {0.9, 500}, {1.5, 500}, {1.95, 10}}, 1000},
        {"a packet one window later lies outside it", {{0.0, 100}, {1.0, 100}}, 100},
        {"reordered pictures", {{0.0, 300}, {0.5, 100}, {0.2, 100}, {2.0, 50}}, 500},
    };
    for (const Case& test : cases) {
        EXPECT_DOUBLE_EQ(bench::largestWindowBytes(trackOf(test.packets), 1.0), test.expected) << test.what;
    }
}

TEST(RecordingFigures, firstPictureIsTheFirstKeyFrameAfterTheFirstSound) {
    const test::Recording::Track audio = trackOf({{0.10, 6}, {0.12, 6}});
    // The picture at 0.05 is no key frame and is passed over; counting it would give -50. The key
    // frame at 0.40 less the sound at 0.10 gives 300.
    test::Recording::Track video = trackOf({{0.05, 900, false}, {0.40, 9000, true}, {0.44, 900, false}});
    EXPECT_NEAR(bench::firstPictureAfterSoundMs(video, audio), 300, 1e-6);

    video = trackOf({{0.04, 9000, true}});
    EXPECT_NEAR(bench::firstPictureAfterSoundMs(video, audio), -60, 1e-6) << "a picture ahead of the sound";

    // Without a key frame the filtered track is empty, its first time is NaN, and the subtraction
    // carries that through.
    video = trackOf({{0.05, 900, false}});
    EXPECT_TRUE(std::isnan(bench::firstPictureAfterSoundMs(video, audio))) << "no picture a player can show";
}

TEST(RecordingFigures, theWorseFirstPictureIsTheFartherFromTheFirstSoundEitherWay) {
    // NaN is tried on both sides because they take different ways: a first one is tested for, a
    // second one wins because comparing with it is false.
    const struct {
        double first;
        double second;
        double expected;
    } cases[] = {{-300, 5, -300}, {5, -3, 5}, {40, 90, 90}, {NAN, 5, NAN}, {5, NAN, NAN}};
    for (const auto& [first, second, expected] : cases) {
        const double worse = bench::worseFirstPictureMs(first, second);
        // NaN equals nothing, itself included, so it needs a check of its own.
        EXPECT_TRUE(worse == expected || (std::isnan(worse) && std::isnan(expected)))
            << first << " " << second;
    }
}

TEST(RecordingFigures, picturesPerSecondCountsFromTheFirstPacketOfEitherKind) {
    const test::Recording::Track audio = trackOf({{0.0, 6}, {2.0, 6}});
    Packets pictures;
    // Pictures run from 1.0 to 1.95; with the last one's 0.05 s the end is 2.0, as for the sound.
    for (int index = 0; index < 20; ++index) {
        pictures.push_back({1.0 + index * 0.05, 900, index == 0});
    }
    // Twenty pictures in the last of two seconds: a viewer saw ten a second.
    EXPECT_DOUBLE_EQ(bench::picturesPerSecond(trackOf(pictures), audio), 10);

    // Both start together, and the last picture is shown until the twentieth's time is over.
    pictures.clear();
    for (int index = 0; index < 20; ++index) {
        pictures.push_back({index * 0.05, 900, index == 0});
    }
    // The end is 0.95 + 0.05, past the last sound, so 20 pictures fill one second. Without that
    // last 0.05 s it would read about 21.05.
    EXPECT_NEAR(bench::picturesPerSecond(trackOf(pictures), trackOf({{0.0, 6}, {0.95, 6}})), 20, 1e-9);
}

}  // namespace
