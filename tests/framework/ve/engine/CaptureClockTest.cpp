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
        Ticks next;  ///< How far a picture 5 ms later moves on, no more than a block ahead of the sound.
    };
    const Case cases[] = {
        {"within the block", 7ms, 7ms, 5ms},
        {"before the block, as a file's picture may be", -31ms, -31ms, 5ms},
        {"with no moment, at the block's end", std::nullopt, block, 5ms},
        {"at most a block ahead of the sound", 45ms, 2 * block, 0ms},
        {"never much before the sound's present", -2s, block - 500ms, 5ms},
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
        EXPECT_EQ(Ticks{clock.GetTime(Ticks(5ms).count(), false, taken)} - first, c.next);
    }
}

// A camera that previews before the sound begins: the first block joins the pictures at its own moment.
TEST(CaptureClock, SoundThatBeginsAfterThePicturesJoinsThemAtItsOwnMoment) {
    struct Case {
        const char* what;
        MediaClock::duration recorded;  ///< After the last picture was taken.
        Ticks expected;                 ///< After that picture's time.
    };
    const Case cases[] = {
        {"after the last picture", 30ms, 30ms},
        {"a little before it, as the camera lags", -12ms, -12ms},
        {"long before it, no further back than half a second", -2s, -500ms},
    };
    const MediaClock::time_point start = MediaClock::time_point() + 10s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCaptureClock clock;
        clock.GetTime(0, true, start);
        const Ticks picture{clock.GetTime(Ticks(1s).count(), false, start + 1s)};
        EXPECT_EQ(Ticks{clock.Tick(block.count(), start + 1s + c.recorded)} - picture, c.expected);
    }

    // Sound that stops and begins again never goes back before where it stopped.
    CCaptureClock clock;
    clock.GetTime(0, true, start);
    const Ticks sound{clock.Tick(block.count(), start)};
    clock.StopTicking();
    clock.GetTime(Ticks(5ms).count(), false, start + 5ms);
    EXPECT_EQ(Ticks{clock.Tick(block.count(), start - 100ms)}, sound + block);
}

TEST(CaptureClock, PicturesCountOnWithoutSoundAndNeverGoBack) {
    const MediaClock::time_point start = MediaClock::time_point() + 10s;
    CCaptureClock clock;
    const std::int64_t first = clock.GetTime(0, true, start);
    EXPECT_EQ(clock.GetTime(Ticks(33ms).count(), false), first + Ticks(33ms).count());
    clock.Tick(block.count(), start + 40ms);
    EXPECT_GE(clock.GetTime(0, true, start - 1s), first + Ticks(33ms).count());
}

}  // namespace
}  // namespace AVE
