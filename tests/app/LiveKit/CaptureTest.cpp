/*
 * Runs the camera and microphone capture on a generated clip and a tone, chosen through the
 * settings. The fixture is the delegate of both: what they deliver goes into collected lists,
 * which the tests wait on and then compare. Tests change a source, the application state or the
 * delegate's speed while capture runs, and check what arrives afterwards, what a recorded file
 * holds, or what is logged.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Capture/JXAudioCapture.h"
#include "app/LiveKit/Capture/JXVideoCapture.h"
#include "platform/codec/AacEncoder.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Machine.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using platform::CameraPosition;
using platform::PixelBufferPtr;

class Capture : public testing::Test, public JXVideoCaptureDelegate, public JXAudioCaptureDelegate {
protected:
    // The member video is already constructed when this body runs, but no test has started it yet,
    // so the sources are in place before the first setRunning.
    Capture() {
        platform::settings().set("capture.camera", test::makeClip().string());
        platform::settings().set("capture.microphone", "tone");
    }

    void captureOutputPixelBuffer(JXVideoCapture&, const PixelBufferPtr& picture,
                                  platform::MediaClock::time_point) override {
        pictures.add(picture);
    }
    void captureOutputAudioData(JXAudioCapture&, std::span<const std::int16_t> samples,
                                platform::MediaClock::time_point time) override {
        // The span does not own its samples, so they are reduced to one number here instead of
        // being kept.
        loudnesses.add(test::loudness(samples));
        // Noted before the sleep, so a block counts as arrived while it is still being held up.
        blockTimes.add(time);
        // As an encoder or a link would, that a busy machine holds up.
        std::this_thread::sleep_for(holdNextBlock.exchange({}) + holdEachBlock.load());
    }

    /// One that was captured after everything that the test has done so far.
    PixelBufferPtr freshPicture() {
        // Pictures taken before the latest change may still be on their way after the list is
        // emptied. Waiting for four and using the last one skips those.
        pictures.take();
        EXPECT_TRUE(pictures.waitFor(4));
        return pictures.all().back();
    }

    test::Collected<PixelBufferPtr> pictures;
    test::Collected<double> loudnesses;
    test::Collected<platform::MediaClock::time_point> blockTimes;
    // Taken and reset to zero by the block that it delays, so it holds up a single block, while
    // holdEachBlock stays in force until it is changed.
    std::atomic<std::chrono::milliseconds> holdNextBlock{};
    std::atomic<std::chrono::milliseconds> holdEachBlock{};
    // Declared last and therefore destroyed first, so the lists above still exist while the
    // capture shuts down.
    JXVideoCapture video{JXLiveVideoConfiguration::defaultConfiguration(), this};
};

TEST_F(Capture, OnlyTheFrontCameraIsMirroredAndOnlyTheBackHasATorch) {
    video.setBeautyFace(false);
    video.setRunning(true);
    EXPECT_EQ(freshPicture()->size(), (platform::Size{360, 640}));
    EXPECT_EQ(test::quadrantsOf(*freshPicture()), "GRWB");
    video.setTorch(true);
    // The request for a torch is ignored with this camera and leaves the state off.
    EXPECT_FALSE(video.torch());

    video.setCaptureDevicePosition(CameraPosition::front);
    EXPECT_EQ(video.captureDevicePosition(), CameraPosition::back);
    // Without mirroring, left and right change places in each row: GR over WB becomes RG over BW.
    EXPECT_EQ(test::quadrantsOf(*freshPicture()), "RGBW");
    video.setTorch(true);
    EXPECT_TRUE(video.torch());

    video.setCaptureDevicePosition(CameraPosition::front);
    video.setMirror(false);
    EXPECT_EQ(test::quadrantsOf(*freshPicture()), "RGBW");
}

TEST_F(Capture, AtRestItGivesTheLastPictureAndFreesTheCamera) {
    EXPECT_FALSE(video.currentImage());
    video.setRunning(true);
    freshPicture();
    platform::machine().applicationState.set(platform::ApplicationState::background);
    EXPECT_FALSE(platform::machine().idleTimerDisabled.get());
    // The image is the very picture that the delegate got last. A camera that still delivered in
    // the background could put a newer one between the two reads.
    EXPECT_EQ(video.currentImage(), pictures.all().back());
    platform::machine().applicationState.set(platform::ApplicationState::foreground);
    freshPicture();

    video.setRunning(false);
    EXPECT_EQ(video.currentImage(), pictures.all().back());
    platform::SerialQueue queue("other-user");
    // Another user can start the camera only if the capture has let go of it. The temporary Camera
    // ends with this statement, before the queue that it was given.
    EXPECT_TRUE(platform::Camera().start(queue, [](const platform::VideoSample&) {}));
}

TEST_F(Capture, TheLocalRecordingHasTheWatermarkAndSoundOrSilenceForAMicrophoneSwitchedOff) {
    for (const bool microphoneOff : {false, true}) {
        SCOPED_TRACE(microphoneOff ? "microphone off" : "microphone on");
        if (microphoneOff) {
            platform::settings().set("capture.microphone", "none");
        }
        const auto file = test::scratchFolder() / (microphoneOff ? "silent.mov" : "local.mov");
        // Drops the pictures of the round before, so that the wait for 36 counts those of this
        // recorder.
        pictures.take();
        {
            // The recorder lives in a block of its own because the file is read right after it,
            // when the recording must be complete.
            JXVideoCapture recorder(JXLiveVideoConfiguration::defaultConfiguration(), this);
            recorder.setBeautyFace(false);
            // The black picture is stretched over the rectangle from -20, -20 with size 200 by
            // 340. It ends at 180, 320, the middle of a 360 by 640 picture, and so covers just the
            // top left quadrant: GRWB becomes KRWB.
            recorder.setWarterMarkView(
                JXWatermark{test::makePicture({8, 8}, {0, 0, 0}), {-20, -20, 200, 340}});
            recorder.setSaveLocalVideo(true);
            recorder.setSaveLocalVideoPath(file);
            recorder.setRunning(true);
            ASSERT_TRUE(pictures.waitFor(36));
        }
        const test::Recording recording(file);
        EXPECT_EQ(recording.decodeErrors(), "");
        EXPECT_EQ(test::quadrantsOf(*recording.picture(10)), "KRWB");
        // The sound track has packets even with the microphone off. They then hold silence, which
        // the loudness below tells apart from a missing track.
        ASSERT_FALSE(recording.audio.packets.empty());
        const double loudness = test::loudness(recording.sound());
        EXPECT_TRUE(microphoneOff ? loudness < 1 : loudness > 500) << loudness;
    }
}

TEST_F(Capture, TheMicrophoneResumesAfterAnInterruptionAndReportsAFailure) {
    JXAudioCapture audio(JXLiveAudioConfiguration::defaultConfiguration(), this);
    audio.setRunning(true);
    ASSERT_TRUE(loudnesses.waitFor(2));
    EXPECT_GT(loudnesses.take().back(), 500);

    // A source that is gone by then shows that the microphone is opened anew.
    platform::settings().set("capture.microphone", "/no/such.wav");
    // Declared before the observer that writes to it, so it outlives the observer.
    bool failed = false;
    const auto observer = platform::notificationCenter().observe(JXAudioComponentFailedToCreateNotification,
                                                                 [&](const std::any&) { failed = true; });
    platform::audioSession().interruption.notify(platform::AudioInterruption::began);
    platform::audioSession().interruption.notify(platform::AudioInterruption::endedShouldResume);
    EXPECT_TRUE(test::waitUntil([&] { return failed; }));
    // running() tells what was asked for, not whether sound arrives: it stays true although the
    // microphone could not be opened.
    EXPECT_TRUE(audio.running());
}

// The sound of the time that a block was held up for reaches the delegate after it, none of it lost.
TEST_F(Capture, TheMicrophoneKeepsItsRhythmWhileABlockIsHeldUp) {
    const auto configuration = JXLiveAudioConfiguration::defaultConfiguration();
    JXAudioCapture audio(configuration, this);
    audio.setRunning(true);
    ASSERT_TRUE(blockTimes.waitFor(2));
    // Longer than the microphone catches up for.
    constexpr auto held = 1500ms;
    holdNextBlock = held;
    const auto blockTime =
        platform::durationOf(platform::AacEncoder::framesPerPacket, configuration->audioSampleRate);
    // Waits for twice the held time in blocks, so that both the blocks that piled up and those
    // that follow at the normal pace are checked. With 1024 samples at 44.1 kHz, for example, a
    // block lasts about 23 ms and this makes some 129 blocks.
    ASSERT_TRUE(blockTimes.waitFor(blockTimes.size() + 2 * held / blockTime));
    audio.setRunning(false);
    const std::vector<platform::MediaClock::time_point> times = blockTimes.all();
    for (std::size_t index = 1; index < times.size(); ++index) {
        // The times are those of capture, not of delivery, so the hold must not show in them. One
        // lost block would make a step of two block lengths.
        ASSERT_NEAR(std::chrono::duration<double>(times[index] - times[index - 1]).count(),
                    std::chrono::duration<double>(blockTime).count(), 1e-3)
            << index;
    }
}

// A delegate slower than the microphone lets one block in for each that it takes, once the bound is full:
// the others are left out, with one line for the whole stretch, and the blocks that waited go on in order.
TEST_F(Capture, TheMicrophoneLeavesOutBlocksBeyondItsBoundWithOneLine) {
    const auto configuration = JXLiveAudioConfiguration::defaultConfiguration();
    test::Collected<QString> errors;
    const auto watcher = watchConsole([&](const QString& line) {
        if (line.contains("left out")) {
            errors.add(line);
        }
    });
    JXAudioCapture audio(configuration, this);
    audio.setRunning(true);
    ASSERT_TRUE(blockTimes.waitFor(2));
    const auto blockTime =
        platform::durationOf(platform::AacEncoder::framesPerPacket, configuration->audioSampleRate);
    constexpr int leftOutWhileHeld = 8;
    // At one and a half block lengths for each block, the delegate falls behind for good: three
    // blocks are captured while it takes two.
    holdEachBlock = std::chrono::duration_cast<std::chrono::milliseconds>(blockTime * 3 / 2);
    // Long enough for the waiting blocks to reach their bound and for about eight more to arrive
    // with no room left.
    holdNextBlock = std::chrono::duration_cast<std::chrono::milliseconds>(
        blockTime * (JXAudioCapture::maxWaitingBlocks + leftOutWhileHeld));
    // Enough turns of the slow delegate for a dozen blocks to be left out between them.
    ASSERT_TRUE(blockTimes.waitFor(blockTimes.size() + 40));
    audio.setRunning(false);
    const std::vector<QString> lines = errors.all();
    // Blocks are left out again and again while the slow delegate catches up, yet this counts as
    // one stretch with one line.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines.front().endsWith("The microphone's sound waits over 256 blocks: blocks are left out"));
    const std::vector<platform::MediaClock::time_point> times = blockTimes.all();
    for (std::size_t index = 1; index < times.size(); ++index) {
        // Gaps longer than a block are expected where some were left out. A shorter step would
        // mean blocks out of order or delivered twice; the 1 ms allows for rounding.
        ASSERT_GE(times[index] - times[index - 1], blockTime - 1ms) << index;
    }
}

TEST_F(Capture, RouteChangesAreLoggedWithTheirReason) {
    const JXAudioCapture audio(JXLiveAudioConfiguration::defaultConfiguration(), this);
    std::vector<std::string> lines;
    const auto watcher = watchConsole([&](const QString& line) { lines.push_back(line.toStdString()); });
    platform::machine().audioRoute.set(platform::AudioRoute::headphones);
    platform::machine().audioRoute.set(platform::AudioRoute::speaker);
    // Sent directly, because setting the route produces only the other two reasons here.
    platform::audioSession().routeChange.notify(platform::AudioRouteChange::unknown);
    using testing::EndsWith;
    // Nothing is waited for, so the lines must be logged before set and notify return. Any other
    // console line in between would fail the match too.
    EXPECT_THAT(lines, testing::ElementsAre(EndsWith("is now available."), EndsWith("no longer available."),
                                            EndsWith("is unknown.")));
}

}  // namespace
}  // namespace kx
