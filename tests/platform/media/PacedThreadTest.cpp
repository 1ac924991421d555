#include <thread>

#include <gmock/gmock.h>

#include "platform/media/PacedThread.h"
#include "tests/support/media/Collected.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A picture is stamped with the moment its step was due. Were the steps after a late one to start afresh
// from when it ended, every later stamp would lie a fraction of a frame off the rhythm of those before it.
TEST(PacedThread, SkipsTheStepsThatALateOneMissedAndKeepsItsRhythm) {
    constexpr auto period = 20ms;
    constexpr std::size_t lateStep = 3;
    constexpr std::size_t steps = 10;
    test::Collected<MediaClock::time_point> dues;
    {
        const PacedThread thread("paced", {}, [&](MediaClock::time_point due) {
            dues.add(due);
            if (dues.size() == lateStep) {
                std::this_thread::sleep_for(period * 5 / 2);
            }
            return period;
        });
        ASSERT_TRUE(dues.waitFor(steps));
    }
    const std::vector<MediaClock::time_point> all = dues.all();
    std::vector<std::int64_t> periodsIn;
    for (const MediaClock::time_point due : all) {
        EXPECT_EQ((due - all.front()) % period, MediaClock::duration::zero());
        periodsIn.push_back((due - all.front()) / period);
    }
    EXPECT_TRUE(std::ranges::is_sorted(periodsIn) && std::ranges::adjacent_find(periodsIn) == periodsIn.end())
        << testing::PrintToString(periodsIn);
    // Those that the late step ran over are not made up for in a burst.
    EXPECT_GE(periodsIn[lateStep] - periodsIn[lateStep - 1], 3) << testing::PrintToString(periodsIn);
}

}  // namespace
}  // namespace platform
