// The time line that captured pictures share with the sound, in simulated time.

#include <gtest/gtest.h>

#include "framework/ve/engine/base/CaptureClock.h"
#include "framework/ve/engine/base/MemDataBlock.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;
using platform::MediaClock;

constexpr Ticks block = 20ms;

TEST(CaptureClock, AFirstPictureJoinsTheSoundAtItsOwnMoment) {
    struct Case {
        const char* what;
        std::optional<MediaClock::duration> taken;  ///< After the last block's first sample.
        Ticks expected;                             ///< After that sample's time.
    };
    const Case cases[] = {
        {"within the block", 7ms, 7ms},
        {"before the block, as a file's picture may be", -31ms, -31ms},
        {"with no moment, at the block's end", std::nullopt, block},
        {"at most a block ahead of the sound", 45ms, 2 * block},
        {"never much before the sound's present", -2s, block - 500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCaptureClock clock;
        const MediaClock::time_point recorded = MediaClock::time_point() + 10s;
        // A second of sound, so that the time line has a past to join.
        for (int count = 50; count > 0; --count) {
            clock.Tick(block.count(), recorded - count * block);
        }
        const Ticks last{clock.Tick(block.count(), recorded)};
        const auto taken = c.taken ? std::optional(recorded + *c.taken) : std::nullopt;
        const Ticks first{clock.GetTime(0, true, taken)};
        EXPECT_EQ(first - last, c.expected);
        // The next picture counts on from there, as far as the sound allows.
        EXPECT_EQ(Ticks{clock.GetTime(Ticks(5ms).count(), false)} - first,
                  std::min(Ticks(5ms), last + 2 * block - first));
    }
}

TEST(CaptureClock, PicturesCountOnWithoutSoundAndNeverGoBack) {
    CCaptureClock clock;
    const std::int64_t first = clock.GetTime(0, true, MediaClock::now());
    EXPECT_EQ(clock.GetTime(Ticks(33ms).count(), false), first + Ticks(33ms).count());
    clock.Tick(block.count(), MediaClock::now());
    EXPECT_GE(clock.GetTime(0, true, MediaClock::now() - 1s), first + Ticks(33ms).count());
}

}  // namespace
}  // namespace AVE
