/*
 * Runs cameras and the screen grabber against files, generated pictures and a private X server,
 * and looks at the samples they deliver. A source is chosen by a setting, which is written before
 * the camera is started or configured. Samples arrive through the main queue, which the test
 * thread itself runs while it waits, so callbacks may write to plain locals and members. The
 * camera is a resource that one Camera holds at a time, and several tests turn on who holds it and
 * when it is let go.
 */
#include <future>
#include <numeric>
#include <thread>

#include <gmock/gmock.h>

#include "platform/capture/Camera.h"
#include "platform/capture/CaptureSources.h"
#include "platform/capture/ScreenGrabber.h"
#include "platform/codec/H264Decoder.h"
#include "platform/codec/H264Encoder.h"
#include "platform/core/MainQueue.h"
#include "platform/device/Permissions.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlProgram.h"
#include "platform/media/ViewHandle.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/XServer.h"

namespace platform {
namespace {

using test::quadrantsOf;
using testing::HasSubstr;

// Wider than high, while a camera with the default orientation delivers the transposed size, 90 by
// 160. A quarter turn brings it back to 160 by 90.
constexpr Size preset{160, 90};

// Keeps the newest sample for the tests to look at. The members are destroyed in reverse order, so
// the camera goes before the sample that its callback writes to.
class VideoCapture : public testing::Test {
protected:
    CaptureResult start(Camera& which) {
        return which.start(mainQueue(), [this](const VideoSample& sample) { latest = sample; });
    }

    /// The first picture that was taken after this call.
    PixelBufferPtr nextPicture() {
        // Comparing capture times, not arrival, skips a picture that was taken earlier but is
        // still queued.
        const auto now = MediaClock::now();
        EXPECT_TRUE(test::waitUntil([&] { return latest.time > now; }));
        return latest.pixels;
    }

    // The configuration replaces the former one as a whole: a field left out returns to its
    // default. The camera must be running, or the wait for a picture fails.
    PixelBufferPtr pictureWith(const CameraConfiguration& configuration) {
        EXPECT_TRUE(camera.configure(configuration));
        return nextPicture();
    }

    VideoSample latest;
    Camera camera{{.preset = preset}};
};

TEST_F(VideoCapture, AFileGoesThroughShaderEncoderAndDecoderIntoAView) {
    // Half a second at this rate makes ten pictures a round, so the 25 awaited below cross the
    // seam between rounds twice.
    constexpr int frameRate = 20;
    settings().set("capture.camera", test::makeClip({.frameRate = frameRate, .seconds = 0.5}).string());
    ViewHandle view;
    test::Collected<std::int64_t> shown;
    std::unique_ptr<H264Decoder> decoder;
    const auto show = [&](CodecStatus, const PixelBufferPtr& picture, std::int64_t time) {
        view.present(picture);
        shown.add(time);
    };
    const auto encoder =
        H264Encoder::create(preset, [&](CodecStatus, const H264Sample& sample) {
            // The parameter sets come with the encoder's samples, so the decoder can only be made
            // once the first has arrived.
            if (!decoder) {
                decoder = H264Decoder::create(sample.sps, sample.pps, PixelFormat::bgra, show).session;
            }
            decoder->decode(sample.data, sample.timestamp);
        }).session;

    // Declared before the program, texture and framebuffer, so that the context is still current
    // when they are destroyed.
    const GlContext::Scope scope(GlContext::create());
    // Swaps red and green, which turns the clip's RGBW into GRBW. An unchanged picture would mean
    // that the shader was bypassed.
    const GlProgram redForGreen(GlProgram::plainVertexShader, R"(
        varying highp vec2 textureCoordinate;
        uniform sampler2D frame;
        void main() { gl_FragColor = texture2D(frame, textureCoordinate).grba; })");
    GlTexture texture;
    GlFramebuffer target(preset);
    Camera source(
        {.preset = preset, .orientation = VideoOrientation::landscapeRight, .frameRate = frameRate});
    ASSERT_TRUE(source.start(mainQueue(), [&](const VideoSample& sample) {
        texture.upload(*sample.pixels);
        redForGreen.setTexture("frame", texture);
        redForGreen.draw();
        encoder->encode(target.read(), sample.time.time_since_epoch().count());
    }));
    ASSERT_TRUE(shown.waitFor(25));  // More than two rounds of the file.

    EXPECT_EQ(quadrantsOf(*view.content().picture), "GRBW");
    std::vector<std::int64_t> gaps = shown.all();
    // The first entry remains a time, not a gap; the others become differences. The smallest must
    // be one frame, 50 ms: a clock that restarted or stuttered at the seam between rounds would
    // give less.
    std::adjacent_difference(gaps.begin(), gaps.end(), gaps.begin());
    EXPECT_EQ(std::ranges::min(gaps), durationOf(1, frameRate).count());
}

TEST_F(VideoCapture, ASecondOpenerIsRefusedUntilTheFirstLetsGo) {
    // This one takes the back camera and the fixture's the front one, yet the second is refused:
    // the hold covers both.
    auto first = std::make_unique<Camera>(CameraConfiguration{.position = CameraPosition::back});
    ASSERT_TRUE(first->start(mainQueue(), [](const VideoSample&) {}));
    EXPECT_EQ(start(camera).status, CaptureStatus::busy);
    // Stopping a camera that was refused must not release what the first one holds.
    camera.stop();
    EXPECT_EQ(start(camera).status, CaptureStatus::busy);
    first.reset();
    ASSERT_TRUE(start(camera));
    EXPECT_EQ(nextPicture()->size(), preset.transposed());
}

// The wait ends with the owner's stop, from another thread, and not before: a stop that wakes nobody would
// only end it at its deadline, long after the answer below is due. A waiter that gives up is let go at once.
TEST_F(VideoCapture, AWaitForTheCameraEndsWhenItsOwnerLetsGo) {
    constexpr auto briefWait = std::chrono::milliseconds(20);
    constexpr auto stillWaiting = std::chrono::milliseconds(200);
    constexpr auto wakeUpDue = std::chrono::seconds(10);
    constexpr auto longWait = std::chrono::seconds(60);
    EXPECT_TRUE(Camera::waitUntilFree(briefWait));
    ASSERT_TRUE(start(camera));
    EXPECT_FALSE(Camera::waitUntilFree(briefWait));
    std::stop_source giveUp;
    // The future of an async call blocks when it is destroyed. The stop source is declared before
    // it, so it is still there for a waiter that an early return leaves behind.
    auto abandoned =
        std::async(std::launch::async, [&] { return Camera::waitUntilFree(longWait, giveUp.get_token()); });
    ASSERT_EQ(abandoned.wait_for(stillWaiting), std::future_status::timeout);
    giveUp.request_stop();
    ASSERT_EQ(abandoned.wait_for(wakeUpDue), std::future_status::ready);
    EXPECT_FALSE(abandoned.get());
    auto waited = std::async(std::launch::async, [&] { return Camera::waitUntilFree(longWait); });
    ASSERT_EQ(waited.wait_for(stillWaiting), std::future_status::timeout);
    camera.stop();
    ASSERT_EQ(waited.wait_for(wakeUpDue), std::future_status::ready);
    EXPECT_TRUE(waited.get());
    // Waiting does not claim the camera, so another can still start once the wait is over.
    Camera other;
    EXPECT_TRUE(other.start(mainQueue(), [](const VideoSample&) {}));
}

TEST_F(VideoCapture, ConfigurationShapesThePicture) {
    settings().set("capture.camera", test::makeClip().string());
    ASSERT_TRUE(start(camera));
    EXPECT_EQ(quadrantsOf(*nextPicture()), "RGBW");
    // Mirroring swaps left and right in each row: RG becomes GR, and BW becomes WB.
    EXPECT_EQ(quadrantsOf(*pictureWith({.preset = preset, .mirrored = true})), "GRWB");
    const PixelBufferPtr sideways = pictureWith({.preset = preset, .turnDegrees = 90});
    // A clockwise turn: the lower left blue moves to the upper left, and the upper left red to the
    // upper right.
    EXPECT_EQ(quadrantsOf(*sideways), "BRWG");
    EXPECT_EQ(sideways->size(), preset);

    settings().set("capture.backCamera", std::string("/no/such.mp4"));
    EXPECT_THAT(camera.configure({.position = CameraPosition::back}).message,
                HasSubstr("capture.backCamera"));
    // A refused configuration leaves the former one in force.
    EXPECT_EQ(camera.configuration().position, CameraPosition::front);

    // A white frame around black, which zoom pushes out of the picture.
    const auto framed = test::scratchFolder() / "framed.mp4";
    // The box covers x from 28 to 62 and y from 50 to 110. Zoom 3 shows the middle 30 by 53
    // pixels, x from 30 to 60 and y from about 53 to 107, which lies wholly inside it.
    test::runFfmpeg({"-f", "lavfi", "-i", "color=white:90x160:d=1,drawbox=28:50:34:60:black:fill", framed});
    settings().set("capture.backCamera", framed.string());
    EXPECT_EQ(quadrantsOf(*pictureWith({.position = CameraPosition::back, .preset = preset})), "WWWW");
    EXPECT_EQ(quadrantsOf(*pictureWith({.position = CameraPosition::back, .preset = preset, .zoom = 3})),
              "KKKK");
}

TEST_F(VideoCapture, AFileThatWasShotSidewaysComesUpright) {
    const auto file = test::scratchFolder() / "sideways.mp4";
    // The stream is copied, so the stored pixels stay as they were and only the rotation tag is
    // new. The camera has to apply it: the upper right green comes out at the upper left.
    test::runFfmpeg({"-i", test::makeClip(), "-c", "copy", "-metadata:s:v", "rotate=90", file});
    settings().set("capture.camera", file.string());
    ASSERT_TRUE(start(camera));
    EXPECT_EQ(quadrantsOf(*nextPicture()), "GWRB");
}

TEST_F(VideoCapture, GeneratedCamerasMoveAndDifferAndTheBackOneHasATorch) {
    ASSERT_TRUE(start(camera));
    const PixelBufferPtr front = nextPicture();
    EXPECT_FALSE(camera.hasTorch());
    // The camera keeps delivering while this waits, so a later picture has to differ from the one
    // held.
    EXPECT_TRUE(test::waitUntil([&] { return test::meanDifference(*front, *latest.pixels) > 1; }));
    const PixelBufferPtr back = pictureWith({.position = CameraPosition::back, .preset = preset});
    // Far above the 1 that counts as movement, so that two moments of the same scene would not
    // pass for two cameras.
    EXPECT_GT(test::meanDifference(*front, *back), 30);
    EXPECT_GT(test::meanBrightness(
                  *pictureWith({.position = CameraPosition::back, .preset = preset, .torch = true})),
              test::meanBrightness(*back) + 10);
}

TEST_F(VideoCapture, ABusyQueueGetsOnlyTheNewestPictureAndNoneAfterStop) {
    int count = 0;
    ASSERT_TRUE(camera.start(mainQueue(), [&](const VideoSample&) { ++count; }));
    const auto holdUpTheQueue = [] {
        // A deadline means that a delivery is queued. The queue is not run here, so the pictures
        // of the following sixth of a second pile up behind it.
        while (!mainQueue().nextDeadline()) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(durationOf(5, 30));
    };
    holdUpTheQueue();
    mainQueue().runPending();
    // Several pictures fell due, but a newer one replaces the one still waiting, so the callback
    // runs once.
    EXPECT_EQ(count, 1);
    holdUpTheQueue();
    // A delivery is queued at this moment. Settling runs the queue, and the count must not move.
    camera.stop();
    test::settle();
    EXPECT_EQ(count, 1);
}

TEST_F(VideoCapture, UnusableSourcesAreNamedAndLeaveTheCameraFree) {
    const auto junk = test::scratchFolder() / "junk.mp4";
    writeFile(junk, "no media");
    // In turn a missing file, an empty one, one that is no media, one with sound but no picture,
    // and an address that nothing is expected to answer.
    for (const std::string& source :
         std::vector<std::string>{"/no/such.mp4", "/dev/null", junk, test::makeClip({.extension = "wav"}),
                                  "http://127.0.0.1:1/a.flv"}) {
        settings().set("capture.camera", source);
        const CaptureResult result = start(camera);
        // Nothing is stopped between rounds. A failed start that kept hold of the camera would
        // make the next round report busy.
        EXPECT_EQ(result.status, CaptureStatus::unavailable) << source;
        EXPECT_THAT(result.message, testing::AllOf(HasSubstr(source), HasSubstr("capture.camera")));
        EXPECT_EQ(checkCaptureSources().message, result.message);
    }
    settings().set("capture.camera", std::string("generated"));
    EXPECT_TRUE(checkCaptureSources());
    EXPECT_TRUE(start(camera));
    // The camera is still running from the line before; a start after the permission is withdrawn
    // is denied all the same.
    permissions::decide(Permission::camera, false);
    EXPECT_EQ(start(camera).status, CaptureStatus::denied);
}

// A stand-in is what a live needs of a camera: pictures at the camera's size and rate, and the camera held.
TEST_F(VideoCapture, ACameraSwitchedOffIsRefusedOrStoodInForByABlackPicture) {
    constexpr int frameRate = 20;
    settings().set("capture.camera", std::string("none"));
    settings().set("capture.backCamera", std::string("generated"));
    const CaptureResult refused = start(camera);
    EXPECT_EQ(refused.status, CaptureStatus::unavailable);
    EXPECT_FALSE(refused.isStandIn);
    EXPECT_THAT(refused.message, HasSubstr("capture.camera"));
    EXPECT_FALSE(camera.isRunning());

    Camera standIn({.preset = preset, .frameRate = frameRate, .whenSwitchedOff = WhenSwitchedOff::standIn});
    test::Collected<VideoSample> pictures;
    // Taken before the start, so that the time measured can only be too long and never fails the
    // check of the rate.
    const auto begun = MediaClock::now();
    const CaptureResult started =
        standIn.start(mainQueue(), [&](const VideoSample& sample) { pictures.add(sample); });
    ASSERT_TRUE(started);
    EXPECT_TRUE(started.isStandIn);
    EXPECT_EQ(started.message, "The camera is switched off by the setting capture.camera");
    EXPECT_EQ(start(camera).status, CaptureStatus::busy);
    ASSERT_TRUE(pictures.waitFor(10));
    const auto arrived = MediaClock::now();
    const std::vector<VideoSample> black = pictures.take();
    for (const VideoSample& sample : black) {
        EXPECT_EQ(sample.pixels->size(), preset.transposed());
        EXPECT_EQ(quadrantsOf(*sample.pixels), "KKKK");
        // Black has to be opaque; a buffer of zeros would show as black too, but with no alpha.
        EXPECT_EQ(test::colourAt(*sample.pixels, 0.5, 0.5).alpha, 255);
    }
    // Never faster than the camera's rate, though a busy queue may miss some.
    EXPECT_GE(arrived - begun, durationOf(std::ssize(black) - 1, frameRate));
    for (std::size_t index = 1; index < black.size(); ++index) {
        EXPECT_GE(black[index].time - black[index - 1].time, durationOf(1, frameRate));
    }

    // Each way round, the result tells which is standing in.
    const CaptureResult back = standIn.configure({.position = CameraPosition::back,
                                                  .preset = preset,
                                                  .frameRate = frameRate,
                                                  .whenSwitchedOff = WhenSwitchedOff::standIn});
    // The back camera is set to generated pictures, so nothing stands in, although the
    // configuration would allow it.
    EXPECT_TRUE(back && !back.isStandIn);
    const auto turned = MediaClock::now();
    // Black pictures from before the switch may still be queued. Only a bright one that was taken
    // after it proves that the back camera is delivering.
    EXPECT_TRUE(test::waitUntil([&] {
        const std::vector<VideoSample> taken = pictures.take();
        return std::ranges::any_of(taken, [&](const VideoSample& sample) {
            return sample.time > turned && test::meanBrightness(*sample.pixels) > 30;
        });
    }));
    // The settings trade places, so each position is seen both working and switched off.
    settings().set("capture.camera", std::string("generated"));
    settings().set("capture.backCamera", std::string("none"));
    EXPECT_EQ(standIn.configure({.position = CameraPosition::front, .preset = preset}).message, "");
    const CaptureResult backOff = standIn.configure(
        {.position = CameraPosition::back, .preset = preset, .whenSwitchedOff = WhenSwitchedOff::standIn});
    EXPECT_TRUE(backOff && backOff.isStandIn);
    EXPECT_EQ(backOff.message, "The back camera is switched off by the setting capture.backCamera");
}

TEST_F(VideoCapture, AWindowIsGrabbedFromTheScreen) {
    test::XServer screen({320, 240});
    // The window fills the upper right quarter of the screen, hence KRKK.
    screen.showWindow({160, 0, 160, 120}, 0xFF0000);

    ScreenGrabber grabber;
    const auto keep = [this](const VideoSample& sample) { latest = sample; };
    settings().set("capture.screen", std::string(":no-display"));
    // The same grabber is started again below, so a failed start must leave it usable.
    EXPECT_EQ(grabber.start(10, mainQueue(), keep).status, CaptureStatus::unavailable);
    settings().set("capture.screen", screen.display());
    ASSERT_TRUE(grabber.start(10, mainQueue(), keep));
    // Waits for the contents, not for the first picture, which may precede the window. Until a
    // picture arrives the pixels are null.
    ASSERT_TRUE(test::waitUntil([&] { return latest.pixels && quadrantsOf(*latest.pixels) == "KRKK"; }));
    EXPECT_EQ(latest.pixels->size(), (Size{320, 240}));
    // The corner lies outside the window, and the bare screen must be opaque too.
    EXPECT_EQ(test::colourAt(*latest.pixels, 0, 0).alpha, 255);
}

}  // namespace
}  // namespace platform
