// Play-out in simulated time: a sender that makes 20 ms of sound a step, and a picture every third step.

#include <gtest/gtest.h>

#include "framework/ve/engine/streams/PlayoutBuffer.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Signals.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

// Each 20 ms block holds four whole periods of this tone, so the same block sent again and again
// joins up without a jump in phase.
constexpr double voiceHz = 200;

class PlayoutBufferTest : public testing::Test {
protected:
    // While stalled, sound is still made but sentMs stands still. The next call that is not
    // stalled sends the whole backlog in its first step, all with the same arrival time: after a
    // stall of 1 s, 51 blocks arrive at once.
    void run(std::chrono::milliseconds duration, bool stalled = false) {
        for (const auto end = now + duration; now < end; now += blockDuration) {
            madeMs += blockDuration.count();
            // The test is for inequality because the time stamps wrap, so "less than" would fail
            // at the wrap. Both counters move by whole blocks and therefore meet exactly.
            for (; !stalled && sentMs != madeMs; sentMs += blockDuration.count()) {
                if (withSound) {
                    buffer.pushSound({speechFormat, voice}, 100, sentMs, now);
                }
                if (++sentBlocks % 3 == 0) {
                    buffer.pushVideo({"picture", sentMs, true, now});
                }
            }
            const Samples block = converter.convert(buffer.pullSound(), playoutFormat);
            heard.insert(heard.end(), block.begin(), block.end());
            while (const auto unit = buffer.pullVideo(now)) {
                // The unsigned difference stays right across the wrap. The last picture pulled
                // decides the value, which keeps its old reading while no picture comes out.
                pictureDelayMs = static_cast<int>(madeMs - unit->timeMs);
            }
        }
    }

    const Samples voice = test::audio::tone(speechFormat.sampleRate, 0.02, voiceHz, -20);
    PlayoutBuffer buffer;
    SoundConverter converter{speechFormat};
    PlayoutBuffer::TimePoint now{1h};
    // Time stamps wrap during every test.
    std::uint32_t madeMs = UINT32_MAX - 2500;
    std::uint32_t sentMs = madeMs;
    int sentBlocks = 0;
    bool withSound = true;
    Samples heard;
    int pictureDelayMs = 0;
};

TEST_F(PlayoutBufferTest, TheDelayOfAStallDrainsByATenthWithPitchAndPicturesInStep) {
    run(2s);
    const int usualDelayMs = pictureDelayMs;
    EXPECT_NEAR(usualDelayMs, AudioJitterBuffer::targetDepth.count(), 40);
    EXPECT_EQ(buffer.status().breakCnt, 0u);
    EXPECT_EQ(buffer.status().jitter[0], 99u);

    run(1s, true);
    run(1s);
    EXPECT_EQ(buffer.status().breakCnt, 1u);
    EXPECT_EQ(buffer.status().jitter.back(), 1u);
    const int delayMs = pictureDelayMs;
    EXPECT_GT(delayMs, 800);

    run(4s);
    // Shortened by a tenth, 4 s of play-out uses up 4 / 0.9 = 4.44 s of sound, so the delay falls
    // by about 440 ms.
    EXPECT_NEAR(delayMs - pictureDelayMs, 440, 60);
    // Sound that was merely played faster would rise to about 222 Hz, far outside the tolerance.
    EXPECT_NEAR(test::audio::pitchHz(test::audio::lastSeconds(heard, speechFormat.sampleRate, 3),
                                     speechFormat.sampleRate),
                voiceHz, 4);
    run(6s);
    EXPECT_NEAR(pictureDelayMs, usualDelayMs, 40);
    EXPECT_EQ(buffer.status().breakCnt, 1u);
}

TEST_F(PlayoutBufferTest, ALongBacklogIsDropped) {
    run(1s);
    run(10s, true);
    run(1s);
    EXPECT_LT(pictureDelayMs, AudioJitterBuffer::maxDepth.count());
}

TEST_F(PlayoutBufferTest, PicturesGoOnByTheStandByClockWhenTheSoundEnds) {
    run(1s);
    withSound = false;
    run(8s);
    EXPECT_LT(pictureDelayMs, 400);

    run(1s, true);
    run(500ms);
    EXPECT_GT(pictureDelayMs, 800);
    run(10s);
    EXPECT_LT(pictureDelayMs, 400);
}

TEST_F(PlayoutBufferTest, ASenderThatStartsOverDoesNotHoldThePictures) {
    run(1s);
    // Both counters go back ten minutes together, so no backlog arises and the delay is measured
    // on the new time line.
    madeMs = sentMs = madeMs - 600'000;
    run(1s);
    EXPECT_NEAR(pictureDelayMs, AudioJitterBuffer::targetDepth.count(), 40);
}

}  // namespace
}  // namespace AVE
