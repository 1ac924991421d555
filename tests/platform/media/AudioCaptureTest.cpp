/*
 * Plays sound through a Speaker and records with a Microphone, judging the result by how much of a
 * tone it holds, how loud it is and what time stamps its blocks carry. The settings
 * capture.speaker, capture.microphone and capture.camera choose what stands behind the devices, so
 * the tests set them before they call start(). Blocks arrive through callbacks and gather in
 * Collected containers, which the tests wait on and then judge.
 */
#include <optional>

#include <gmock/gmock.h>

#include "platform/capture/AudioSession.h"
#include "platform/capture/Camera.h"
#include "platform/capture/Microphone.h"
#include "platform/capture/Speaker.h"
#include "platform/core/SerialQueue.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Sounds.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr AudioFormat format{16000, 1};
// 320 frames at 16,000 a second last 20 ms, the 0.02 s of tone that play() makes.
constexpr int blockFrames = 320;

class AudioCapture : public testing::Test {
protected:
    CaptureResult record() {
        return microphone.start(format, blockFrames, [this](auto samples, auto) { heard.addAll(samples); });
    }

    /// A block holds a whole number of the tone's periods.
    CaptureResult play(int hz) {
        // At 1000 Hz that is 20 periods, so the same block handed over again and again joins into
        // an unbroken tone. The copy has no bound of its own, so the tone must not outgrow the
        // block.
        return speaker.start(format, blockFrames, [tone = test::makeTone(format, hz, 0.02)](auto samples) {
            std::ranges::copy(tone, samples.begin());
        });
    }

    // Judges stretches of at least 3200 samples, 0.2 s. The size is tested first, so a try that
    // comes too early leaves the sound to gather. A try that fails is repeated, so sound from
    // before a change may come first.
    bool hears(int hz) {
        return test::waitUntil([&] {
            return heard.size() >= 10 * blockFrames && test::toneShare(heard.take(), format, hz) > 0.9;
        });
    }

    // Declared before the devices, so it is destroyed after them: the microphone's callback writes
    // into it.
    test::Collected<std::int16_t> heard;
    Microphone microphone;
    Speaker speaker;
};

TEST_F(AudioCapture, AToneToAPulseAudioSinkIsHeardOnItsMonitor) {
    const std::string home = test::scratchFolder();
    standins::ChildProcess server(
        {.arguments = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                       "--disable-shm", "-L", "module-null-sink sink_name=room", "-L",
                       "module-native-protocol-unix auth-anonymous=1 socket=" + home + "/native"},
         .environment = {{"HOME", home}}});
    // Must be set before the first start, for it tells PulseAudio's client library where the
    // server's socket is.
    setenv("PULSE_SERVER", ("unix:" + home + "/native").c_str(), 1);
    settings().set("capture.speaker", std::string("pulse:room"));
    settings().set("capture.microphone", std::string("pulse:room.monitor"));
    // The server takes a while to open its socket, so the start is tried until it succeeds.
    ASSERT_TRUE(test::waitUntil([&] { return static_cast<bool>(play(1000)); }));
    ASSERT_TRUE(record());
    EXPECT_TRUE(hears(1000));

    // Losing the server does not end the recording: blocks must go on coming, now silent, while a
    // new start is refused.
    server.stop();
    EXPECT_TRUE(test::waitUntil(
        [&] { return heard.size() >= 10 * blockFrames && test::loudness(heard.take()) == 0; }));
    EXPECT_THAT(record().message, testing::HasSubstr("capture.microphone"));
    EXPECT_EQ(play(1000).status, CaptureStatus::unavailable);

    settings().set("capture.speaker", std::string("auto"));
    settings().set("capture.microphone", std::string("auto"));
    EXPECT_TRUE(play(1000));
    ASSERT_TRUE(record());
    // The speaker is given 1000 Hz, so the 440 Hz heard here comes from the microphone's own
    // source and not from the speaker.
    EXPECT_TRUE(hears(440));
}

TEST_F(AudioCapture, TheSpeakerCanBeLoopedIntoTheMicrophone) {
    // Declared before both subscriptions, so it outlives the handlers that use it.
    test::Collected<std::int16_t> air;
    const Subscription out = audioSession().played.connect([&](auto samples, auto) { air.addAll(samples); });
    const Subscription in = audioSession().recorded.connect([&](auto samples, auto) {
        const auto played = air.take();
        // A handler of this signal may change the samples before the microphone passes them on.
        // Clearing them first leaves nothing of the real input, and silence where the speaker has
        // played less than a block.
        std::ranges::fill(samples, 0);
        std::copy_n(played.begin(), std::min(played.size(), samples.size()), samples.begin());
    });
    ASSERT_TRUE(play(2000));
    ASSERT_TRUE(record());
    EXPECT_TRUE(hears(2000));
}

TEST_F(AudioCapture, AFileLoopsWithoutAGap) {
    // 0.11 s is 1760 samples, five and a half blocks, so the file starts over in the middle of a
    // block. It is also 110 whole periods of 1000 Hz, so the tone runs on across the seam unless
    // samples are lost or added there.
    const auto file = test::makeClip({.audioFormat = format, .seconds = 0.11, .extension = "wav"});
    settings().set("capture.microphone", file.string());
    ASSERT_TRUE(record());
    // Half a second, more than four rounds of the file.
    ASSERT_TRUE(heard.waitFor(format.sampleRate / 2));
    EXPECT_GT(test::toneShare(heard.all(), format, 1000), 0.999);
}

TEST_F(AudioCapture, AMicrophoneSwitchedOffIsRefusedOrStoodInForBySilenceInRealTime) {
    constexpr AudioFormat stereo{22050, 2};
    settings().set("capture.microphone", std::string("none"));
    const CaptureResult refused = record();
    EXPECT_EQ(refused.status, CaptureStatus::unavailable);
    EXPECT_THAT(refused.message, testing::HasSubstr("capture.microphone"));
    EXPECT_FALSE(microphone.isRunning());

    test::Collected<std::pair<MediaClock::time_point, std::vector<std::int16_t>>> blocks;
    const auto begun = MediaClock::now();
    const CaptureResult started = microphone.start(
        stereo, blockFrames,
        [&](auto samples, auto time) {
            // Copied, as the test reads the samples after the callback has returned.
            blocks.add({time, {samples.begin(), samples.end()}});
        },
        WhenSwitchedOff::standIn);
    ASSERT_TRUE(started);
    EXPECT_TRUE(started.isStandIn);
    EXPECT_EQ(started.message, "The microphone is switched off by the setting capture.microphone");
    ASSERT_TRUE(blocks.waitFor(20));
    const auto arrived = MediaClock::now();
    microphone.stop();
    const auto heardBlocks = blocks.all();
    // The first block may come at once, so twenty blocks need only nineteen block lengths: 19 *
    // 320 / 22,050 s, about 276 ms.
    EXPECT_GE(arrived - begun, durationOf((std::ssize(heardBlocks) - 1) * blockFrames, stereo.sampleRate));
    for (std::size_t index = 0; index < heardBlocks.size(); ++index) {
        const auto& [time, samples] = heardBlocks[index];
        // Counts values, not frames: 320 * 2 = 640.
        EXPECT_EQ(samples.size(), std::size_t{blockFrames} * stereo.channels);
        EXPECT_EQ(test::loudness(samples), 0);
        if (index > 0) {
            // Never closer than a block: a device's pace.
            EXPECT_GE(time - heardBlocks[index - 1].first, durationOf(blockFrames, stereo.sampleRate));
        }
    }
}

struct Heard {
    MediaClock::time_point time;
    std::vector<std::int16_t> samples;
};

/// The loudness of what was heard during `length` from `from`; nothing where the microphone did not listen.
std::optional<double> loudnessDuring(const std::vector<Heard>& blocks, MediaClock::time_point from,
                                     MediaClock::duration length) {
    std::vector<std::int16_t> samples;
    for (const Heard& block : blocks) {
        for (std::size_t frame = 0; frame < block.samples.size(); ++frame) {
            // The format is mono, so a sample's index is its frame: index 160 lies 10 ms after its
            // block's time.
            const auto time = block.time + durationOf(static_cast<std::int64_t>(frame), format.sampleRate);
            if (time >= from && time < from + length) {
                samples.push_back(block.samples[frame]);
            }
        }
    }
    // 5 ms at 16,000 a second is 80 samples, and 79 are enough, since rounding can push one over
    // the edge. Fewer mean that the recording does not cover the whole span.
    const bool whole = std::ssize(samples) + 1 >= length * format.sampleRate / 1s;
    return whole ? std::optional(test::loudness(samples)) : std::nullopt;
}

TEST_F(AudioCapture, OneFileAsCameraAndMicrophonePlaysInStep) {
    constexpr int frameRate = 30;
    const std::string file = test::makeClip({.picture = test::Clip::Picture::flashes,
                                             .size = {64, 64},
                                             .frameRate = frameRate,
                                             .sound = test::Clip::Sound::beeps,
                                             .seconds = 1});
    settings().set("capture.camera", file);
    settings().set("capture.microphone", file);
    struct Moment {
        MediaClock::time_point time;
        bool on;
    };
    // Whichever starts first starts the file, and the other joins it at any moment.
    for (const bool cameraFirst : {true, false}) {
        SCOPED_TRACE(cameraFirst ? "the camera first" : "the microphone first");
        test::Collected<Moment> pictures;
        test::Collected<Heard> heard;
        SerialQueue queue("camera");
        // Declared after the queue and both collections, so it is destroyed before them.
        Camera camera({.preset = {64, 64}, .frameRate = frameRate});
        const auto startCamera = [&] {
            return camera.start(queue, [&](const VideoSample& sample) {
                pictures.add({sample.time, test::meanBrightness(*sample.pixels) > 128});
            });
        };
        const auto startMicrophone = [&] {
            return microphone.start(format, blockFrames, [&](auto samples, auto time) {
                heard.add({time, {samples.begin(), samples.end()}});
            });
        };
        ASSERT_TRUE(cameraFirst ? startCamera() : startMicrophone());
        // 13 pictures are about 433 ms and 13 blocks 260 ms, both inside the file's one second.
        ASSERT_TRUE(cameraFirst ? pictures.waitFor(13) : heard.waitFor(13));  // The other joins mid-file.
        ASSERT_TRUE(cameraFirst ? startMicrophone() : startCamera());
        EXPECT_TRUE(heard.waitFor(110));
        // The microphone belongs to the fixture and outlives this round, while its callback refers
        // to the round's own "heard", which hides the fixture's. It must therefore stop before the
        // round ends.
        microphone.stop();
        camera.stop();

        // Around each picture there is a block of sound that agrees with it. Time stamps decide, not arrival.
        const auto sound = heard.all();
        int flashes = 0;
        for (const Moment& picture : pictures.all()) {
            std::vector<bool> around;
            for (const Heard& block : sound) {
                if (std::chrono::abs(block.time - picture.time) <= 60ms) {
                    around.push_back(test::loudness(block.samples) > 3000);
                }
            }
            // The 120 ms around a picture hold six or seven blocks of 20 ms. Pictures from a time
            // when the microphone was not running have fewer and are passed over.
            if (around.size() >= 6) {
                EXPECT_THAT(around, testing::Contains(picture.on));
                flashes += picture.on;
            }
        }
        // Without a flash among those judged, silence beside dark pictures would pass as well.
        EXPECT_GT(flashes, 0);

        // More closely: the sound agrees with each picture from its time stamp for as long as a frame of the
        // file lasts, though flash and beep change with the frame before or after. Where the file starts
        // over, its compressed sound comes in only after half a frame of the codec, some 11 ms.
        constexpr auto fadeIn = 12ms;
        constexpr auto margin = 2ms;
        constexpr auto span = 5ms;
        const auto frameTime = std::chrono::duration_cast<MediaClock::duration>(1s) / frameRate;
        int judged = 0;
        for (const Moment& picture : pictures.all()) {
            // With 33.3 ms to a frame, "early" covers 12 to 17 ms after the picture's time stamp
            // and "late" 26.3 to 31.3 ms.
            const auto early = loudnessDuring(sound, picture.time + fadeIn, span);
            const auto late = loudnessDuring(sound, picture.time + frameTime - margin - span, span);
            if (early && late) {
                EXPECT_EQ(*early > 3000, picture.on);
                EXPECT_EQ(*late > 3000, picture.on);
                ++judged;
            }
        }
        // More than a second's worth of pictures, so more than one pass of the file.
        EXPECT_GT(judged, 30);
    }
}

}  // namespace
}  // namespace platform
