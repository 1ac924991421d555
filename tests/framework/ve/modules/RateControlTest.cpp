/*
 * Drives the two rate controls on made-up network reports and frame times and checks the rates
 * they settle on. Controller freezes the clock, moves it on by hand before each report and notes
 * the last values that the control's callbacks delivered. A report that changes nothing therefore
 * returns the earlier pair, and a wait can be tested to the exact millisecond.
 */
#include <gmock/gmock.h>

#include "framework/ve/modules/codecs/VideoRateControl.h"
#include "framework/ve/modules/vcap/FrameRateControl.h"
#include "tests/support/Wait.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

struct Controller {
    // The bitrate and frame rate start at their maximums, so they are meaningful before the
    // control's first callback.
    Controller(platform::Size size, int maxBitrate, int maxFrameRate = 15)
        : bitrate(maxBitrate), frameRate(maxFrameRate) {
        control.Enable(true);
        control.SetResolution(size);
        control.SetMaxBitrate(maxBitrate);
        control.SetMaxFrameRate(maxFrameRate);
        control.Reset();
    }

    std::pair<int, int> overuse(platform::Duration after, float bandwidth, int delayMs = 600) {
        test::advance(after);
        control.OnOveruse({bandwidth, 20, delayMs});
        return {bitrate, frameRate};
    }

    std::pair<int, int> healthy(platform::Duration after, float bandwidth, int delayMs = 0) {
        test::advance(after);
        control.OnBitrate({bandwidth, 20, delayMs});
        return {bitrate, frameRate};
    }

    // Declared first, so that time already stands still when the control is built. The control
    // comes last because its callbacks write to the two rates; they hold this, so a Controller
    // must stay where it was made.
    test::FrozenClock frozen;
    int bitrate;
    int frameRate;
    CVideoRateControl control{[this](int value) { bitrate = value; },
                              [this](int value) { frameRate = value; }};
};

TEST(RateControl, TheDecreaseFollowsTheShortfall) {
    struct Case {
        platform::Duration after;
        float bandwidth;  // Of an expected 1000000.
        int delayMs;
        int bitrate;
    };
    // Each case has a fresh Controller. 761'600 is 0.8 of the start, and 827'000 is the start less
    // half of the missing 250'000. With a delay of 600, 904'400 and 856'800 are 0.95 and 0.9 of
    // the start.
    for (const Case& each : std::initializer_list<Case>{{0s, 700'000, 0, 761'600},
                                                        {10s, 750'000, 600, 952'000},
                                                        {11s, 750'000, 0, 827'000},
                                                        {11s, 800'000, 500, 952'000},
                                                        {11s, 900'000, 600, 904'400},
                                                        {11s, 930'000, 600, 856'800},
                                                        {11s, 960'000, 600, 952'000}}) {
        EXPECT_EQ(Controller({320, 240}, 952'000).overuse(each.after, each.bandwidth, each.delayMs).first,
                  each.bitrate)
            << each.bandwidth;
    }
}

TEST(RateControl, OveruseNeverRaisesTheBitrateToAHigherFloor) {
    // Bandwidth is far too low, yet the bitrate stays put; only the frame rate gives way, from 15
    // to 10.
    EXPECT_EQ(Controller({1280, 720}, 500'000).overuse(0s, 100'000), std::pair(500'000, 10));
}

TEST(RateControl, StepsKeepTheirDistanceAndTheFrameRateFollows) {
    Controller link({360, 640}, 600'000, 25);
    EXPECT_EQ(link.overuse(0s, 300'000), std::pair(480'000, 15));
    EXPECT_EQ(link.overuse(2900ms, 300'000), std::pair(480'000, 15));
    // Completes 3 s since the last decrease. A cut to 0.8 would give 384'000, but the bitrate
    // stops at 400'000 for this size.
    EXPECT_EQ(link.overuse(100ms, 300'000), std::pair(400'000, 10));
    EXPECT_EQ(link.control.GetStat().rtt, 0);

    EXPECT_EQ(link.healthy(4900ms, 440'000), std::pair(400'000, 10));
    EXPECT_EQ(link.healthy(100ms, 440'000, 300), std::pair(400'000, 10));
    // 5 s have passed since the decrease, but a delay of 300 still blocks the increase; 299 lets
    // it through, by 5%.
    EXPECT_EQ(link.healthy(0s, 440'000, 299), std::pair(420'000, 10));
    for (int report = 0; report < 3; ++report) {
        EXPECT_EQ(link.healthy(5s, 440'000).first, 420'000) << "the last increase has not shown on the wire";
    }
    // No time passes before this fourth report, so it is the count of reports that ends the wait.
    // 420'000 * 1.05 is 441'000.
    EXPECT_EQ(link.healthy(0s, 440'000), std::pair(441'000, 15));
    EXPECT_EQ(link.healthy(5s, 2'000'000), std::pair(600'000, 25));
}

TEST(RateControl, ASingleStepBackToTheMaximumRestoresTheFrameRateToo) {
    Controller link({360, 640}, 450'000);
    EXPECT_EQ(link.overuse(0s, 100'000), std::pair(400'000, 10));
    EXPECT_EQ(link.healthy(5s, 2'000'000), std::pair(450'000, 15));
}

TEST(FrameRateControl, ThinsOutEvenlyAndFollowsASourceThatJumpsBack) {
    CFrameRateControl control;
    const auto sentInTenSeconds = [&](Ticks start) {
        int sent = 0;
        for (int frame = 0; frame < 240; ++frame) {
            // Multiplies before dividing, so that rounding does not add up over the frames.
            sent += control.UpdateFrame(start + Ticks(1s) * frame / 24);
        }
        return sent;
    };
    EXPECT_NEAR(sentInTenSeconds(100s), 150, 1);
    // The source now starts 105 s before its last start. A control that waited for the old time to
    // return would send nothing in these ten seconds.
    EXPECT_NEAR(sentInTenSeconds(5s), 150, 2);
}

}  // namespace
}  // namespace AVE
