// The whole engine, with the camera, against nginx and ffmpeg.

#include <algorithm>

#include <gmock/gmock.h>

#include "platform/capture/AudioSession.h"
#include "platform/capture/Camera.h"
#include "platform/codec/CodecStatus.h"
#include "platform/core/MainQueue.h"
#include "platform/device/Machine.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/TcpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Sounds.h"

namespace AVE {
namespace {

using platform::CodecStatus;
using platform::CodecStep;
using platform::Size;
using test::Colour;
using test::colourAt;

void useCamera(const std::filesystem::path& file) {
    platform::settings().set("capture.camera", file.string());
}

// The file name is fixed, so a second picture in the same scratch folder replaces the first.
std::filesystem::path pictureFile(Size size, Colour colour) {
    const auto file = test::scratchFolder() / "picture.png";
    test::savePng(*test::makePicture(size, colour), file);
    return file;
}

// The letters name the quadrants row by row, from the top left. "RGBW" is red and green over blue
// and white; mirrored it reads "GRWB", and after a quarter turn to the left "GWRB". A view without
// a picture counts as not yet, and polling goes on.
bool shows(const platform::ViewHandlePtr& view, const std::string& quadrants) {
    return test::waitUntil([&] {
        const auto picture = view->content().picture;
        return picture && test::quadrantsOf(*picture) == quadrants;
    });
}

class EachCodec : public testing::TestWithParam<std::string> {
protected:
    // Runs before the test's body, so the choice of codec is in place when the body creates its
    // engine.
    EachCodec() {
        CEngine::SetConfig("video_hw_encoder=" + GetParam());
        CEngine::SetConfig("video_hw_decoder=" + GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Hardware, EachCodec, testing::Values("false", "true"));

TEST_P(EachCodec, PublishesBaselineVideoAndAacThatFfmpegDecodes) {
    useCamera(test::makeClip());
    test::EngineRig engine;
    engine.publish();
    // Forty pictures make sure that packet 30, looked up below, exists.
    engine.awaitPictures(40);
    const test::Recording recording = engine.stopPublishing();

    EXPECT_EQ(recording.decodeErrors(), "");
    EXPECT_EQ(recording.size, (Size{360, 640}));
    EXPECT_EQ(recording.video.profile, "Constrained Baseline");
    EXPECT_EQ(recording.audio.codec, "aac");
    EXPECT_LE(recording.video.packetsPerSecond(), 16);
    // A key-frame interval of 30 pictures puts the first two key pictures at packets 0 and 30.
    EXPECT_TRUE(recording.video.packets.at(0).isKeyFrame && recording.video.packets.at(30).isKeyFrame);
    // The stream starts with a key picture, soon after the sound. The sound leads by the time that the
    // camera, the filters and the new encoder take to give their first picture, which is the machine's own
    // speed: a busy one stretched it to 0.57 s, and one with a busy loop on each core to 1.08 s. A missed
    // first key picture adds a whole key-frame interval, 30 pictures at 15 a second, and made it 2.13 s.
    constexpr double soundLeadsAtMostSeconds = 1.5;
    EXPECT_NEAR(recording.video.packets.at(0).seconds, recording.audio.packets.at(0).seconds,
                soundLeadsAtMostSeconds)
        << "a send queue that overflowed before the connection was up drops the first key picture: "
        << testing::PrintToString(engine.log.lines("send queue is full"));
    EXPECT_EQ(test::quadrantsOf(*recording.picture(0)), "RGBW");
    EXPECT_EQ(engine.countOf("capture size 360x640"), 1u);
    // With hardware encoding switched off, the engine is expected to log its fallback; with it on,
    // the line must be missing.
    EXPECT_EQ(engine.log.lines("fallback sw encoder").empty(), GetParam() == "true");
}

TEST_P(EachCodec, PlaysWhatFfmpegPublishesInABandOfItsView) {
    const auto clip = test::makeClip({.seconds = 10});
    test::EngineRig engine;
    const standins::ChildProcess ffmpeg(
        {{"ffmpeg", "-re", "-stream_loop", "-1", "-i", clip, "-c:v", "libx264", "-preset", "ultrafast", "-g",
          "15", "-c:a", "aac", "-f", "flv", engine.server.url() + "/s2"}});
    test::Collected<std::int16_t> played;
    // The connection is declared after `played`, so it goes first and no samples arrive for a list
    // that is gone.
    const auto speaker =
        platform::audioSession().played.connect([&](auto samples, auto) { played.addAll(samples); });
    // The hardware decoder, if it is tried, fails at once.
    platform::injectCodecStatus(CodecStep::decoderParameterSets, CodecStatus::badParameter);
    const auto view = test::makeView({375, 667});
    engine->SetView(view, 2);
    engine.play(engine.server.url() + "/s2", 2);

    ASSERT_TRUE(test::waitUntil([&] { return view->content().picture && engine->GetRndSoundLevel(2) > 1; }));
    const auto picture = view->content().picture;
    // A 640x360 picture fitted to a width of 375 is 211 rows high. Centred in 667 rows it covers
    // about 228 to 439, so rows 229 and 437 are lit while 226 and 440 stay black.
    const auto isLit = [&](int row) {
        return colourAt(*picture, 0.25, (row + 0.5) / 667).distanceTo({}) > 100;
    };
    EXPECT_TRUE(!isLit(226) && isLit(229) && isLit(437) && !isLit(440));
    EXPECT_EQ(engine.countOf("size 2 640x360"), 1u);
    // A count compared with a truth value: exactly one such line with hardware decoding, none
    // without.
    EXPECT_EQ(engine.log.lines("hw decoder config failed rollback").size(), GetParam() == "true");

    // Playing again on an index in use replaces the stream and has to work with the view already
    // set.
    engine.play(engine.server.url() + "/s2", 2);
    engine->SetViewMode(1, 2);
    engine->SetViewRotation(90, 2);
    EXPECT_TRUE(shows(view, "GWRB"));
    engine->TakeSnapshotRender(2);
    ASSERT_TRUE(engine.snapshots.waitFor(1));
    // The snapshot shows the picture as it was sent, without the view's rotation.
    EXPECT_EQ(test::quadrantsOf(*engine.snapshots.all()[0]), "RGBW");
    EXPECT_GT(test::toneShare(played.all(), {48000, 2}, 1000), 0.7);
    CEngine::CPlayoutStatus status;
    engine->GetPlayoutStatus(2, status);
    EXPECT_TRUE(status.audioFrames > 0 && status.videoBytes > 0 && status.totalCnt > 0);
}

TEST(Engine, TheLookReachesStreamAndSnapshotAndTheWaterMarkOnlyTheStream) {
    const auto grey = test::scratchFolder() / "grey.mp4";
    // 0x64 is 100, so each channel of the camera's picture is 100 before the look is applied.
    test::runFfmpeg({"-f", "lavfi", "-i", "color=0x646464:d=2", grey});
    useCamera(grey);
    test::EngineRig engine;
    engine->SetFilter(7);
    engine->SetWaterMarkPath("file:" + pictureFile({8, 8}, {0, 0, 255}).string());
    // Left, top, right and bottom, as the points below tell: with 110 as a width the mark would
    // reach 120, and the point at 113 would be blue.
    engine->SetCapWaterMarkRect(10, 20, 110, 70);
    engine->TakeSnapshotPreview();
    engine.publish();
    engine.awaitPictures(10);
    const auto picture = engine.stopPublishing().picture(5);

    const auto isMarked = [](const platform::PixelBuffer& image, double x, double y) {
        return colourAt(image, x / 360, y / 640).blue > 200;
    };
    // The stream has been through a lossy encoder and is allowed twice the deviation of the
    // snapshot below.
    EXPECT_LE(colourAt(*picture, 0.5, 0.5).distanceTo({120, 90, 80}), 4);
    EXPECT_TRUE(isMarked(*picture, 13, 23) && isMarked(*picture, 107, 67));
    EXPECT_FALSE(isMarked(*picture, 7, 23) || isMarked(*picture, 13, 17) || isMarked(*picture, 113, 67) ||
                 isMarked(*picture, 107, 73));
    ASSERT_EQ(engine.snapshots.size(), 1u);
    // The point (60, 45) is the middle of the mark's rectangle, so finding the look's colour there
    // shows that the snapshot carries no mark.
    EXPECT_LE(colourAt(*engine.snapshots.all()[0], 60.0 / 360, 45.0 / 640).distanceTo({120, 90, 80}), 2);
}

TEST(Engine, TheFrontCameraMirrorsThePreviewOnlyAndEveryOrientationIsUpright) {
    useCamera(test::makeClip());
    test::EngineRig engine;
    const auto view = test::makeView({90, 160});
    engine->SetPreviewView(view);
    engine->SetPreviewMode(1);
    engine->Start(CEngine::Feature::publish);
    engine->StartPreview();
    EXPECT_TRUE(shows(view, "RGBW"));

    // Ends with 1, so the preview and the published picture below are checked in that orientation.
    for (const int orientation : {3, 4, 2, 1}) {
        engine->SetAppOrientation(orientation);
        engine->SetFrontCam(1);
        // The first pictures may have been captured before the turn.
        for (std::size_t count = 1; count <= 4; ++count) {
            // Taken one by one, each after the one before has arrived, so that the fourth is well
            // past the turn. `take` empties the list, and the next orientation counts from one
            // again.
            engine->TakeSnapshotPreview();
            ASSERT_TRUE(engine.snapshots.waitFor(count));
        }
        EXPECT_EQ(test::quadrantsOf(*engine.snapshots.take().back()), "RGBW") << orientation;
    }
    // Left and right are swapped in the preview, whereas the published picture below must still
    // read "RGBW".
    EXPECT_TRUE(shows(view, "GRWB"));
    engine.publish();
    engine.awaitPictures(5);
    EXPECT_EQ(test::quadrantsOf(*engine.stopPublishing().picture(0)), "RGBW");
}

TEST(Engine, AFailingHardwareEncoderGivesWayOnTheSameConnection) {
    CEngine::SetConfig("video_hw_encoder=true");
    test::EngineRig engine;
    engine.publish();
    engine.awaitPictures(4);
    // Injected after some pictures have come through, so the failure meets an encoder at work and
    // not one being set up.
    platform::injectCodecStatus(CodecStep::encoderSubmit, CodecStatus::encoderMalfunction);
    engine.awaitPictures(15);
    EXPECT_EQ(engine.stopPublishing().decodeErrors(), "");
    EXPECT_EQ(engine.countOf("device hw_encoder -1"), 1u);
    EXPECT_THAT(engine.log.lines("fallback"), testing::ElementsAre("[INFO] venc -- fallback sw encoder.\n"));
    // A single publish at the server proves that the change of encoder did not reconnect.
    EXPECT_EQ(engine.server.publishes().size(), 1u);
}

TEST(Engine, AStartReplacesTheConnectionAndAllWorksAgainAfterUninit) {
    test::EngineRig engine;
    // Held to the end: a port let go of may be taken by another test's server.
    const standins::ClosedPort closed;
    const std::string dead = "rtmp://127.0.0.1:" + std::to_string(closed.port()) + "/live/x?a=1";
    EXPECT_EQ(engine->StartSend(dead, "", 9), -1);
    engine.publish(engine.server.url() + "/first");
    engine.awaitPictures(3);
    engine.publish(engine.server.url() + "/second");
    engine.awaitPictures(3);
    // The server sees the first stream end, so the second start replaced the connection instead of
    // adding one.
    EXPECT_TRUE(test::waitUntil([&] { return !engine.server.isLive("first"); }));
    EXPECT_EQ(engine.stopPublishing().decodeErrors(), "");

    EXPECT_EQ(engine->StartRecv(dead, 3, "", 9), -1);
    engine->StartSend(dead, "", 70);
    engine->StartRecv(dead, 1, "", 71);
    // The last argument of each start comes back at the end of its event, so 70 and 71 tie each
    // error to its own call.
    EXPECT_TRUE(engine.awaitEvent("publish error " + dead + " 1 70") &&
                engine.awaitEvent("play error 1 " + dead + " 71"));

    engine->Uninit();
    // Between Uninit and the next Init the engine refuses to start.
    EXPECT_EQ(engine->Start(CEngine::Feature::publish), -1);
    engine->Init();
    engine.publish();
    engine.awaitPictures(3);
}

TEST(Engine, TheCameraIsHeldOnlyWhileItIsNeededAndMissingDevicesAreReported) {
    platform::settings().set("capture.microphone", "none");
    platform::Camera rival;
    // The camera serves one user at a time, so whether the rival can start tells whether the
    // engine has let go.
    const auto rivalStarts = [&] {
        return static_cast<bool>(rival.start(platform::mainQueue(), [](const auto&) {}));
    };
    ASSERT_TRUE(rivalStarts());
    test::EngineRig engine;
    engine.publish();
    EXPECT_TRUE(engine.awaitEvent("device camera -1") && engine.awaitEvent("device microphone -1"));

    auto& state = platform::machine().applicationState;
    // Two separate reasons to release the camera: the caller switches it off, or the application
    // goes to the background.
    const std::vector<std::function<void(bool)>> switches = {
        [&](bool on) { engine->EnableCam(on); },
        [&](bool on) {
            state.set(on ? platform::ApplicationState::foreground : platform::ApplicationState::background);
        }};
    for (const auto& setCamera : switches) {
        setCamera(false);
        EXPECT_TRUE(test::waitUntil(rivalStarts));
        // The rival has to let go first, or the engine would get no camera and the wait for
        // pictures below would fail.
        rival.stop();
        setCamera(true);
        engine.awaitPictures(3);
    }
    const test::Recording recording = engine.stopPublishing();
    EXPECT_EQ(recording.decodeErrors(), "");
    EXPECT_FALSE(recording.audio.packets.empty()) << "the stand-by clock sends silence";
}

TEST(Engine, ACameraSwitchedOffSendsBlackPicturesAtTheLivesRate) {
    platform::settings().set("capture.camera", "none");
    test::EngineRig engine;
    engine.publish();
    engine.awaitPictures(30);
    const test::Recording recording = engine.stopPublishing();
    EXPECT_EQ(recording.decodeErrors(), "");
    ASSERT_GT(recording.video.packets.size(), 15U);
    // Paced at the rig's 15 fps: a loaded machine under a sanitizer loses some on the way, but never gains.
    EXPECT_GT(recording.video.packetsPerSecond(), 15 * 0.5);
    EXPECT_LT(recording.video.packetsPerSecond(), 15 * 1.25);
    constexpr int blackest = 2;
    const std::vector<int> levels = recording.brightnesses();
    // `all_of` is also true of an empty list, which is one reason for the packet count asserted
    // above. The limit of 2 leaves room for small coding errors around black.
    EXPECT_TRUE(std::ranges::all_of(levels, [](int level) { return level <= blackest; }));
    EXPECT_EQ(engine.countOf("device camera -1"), 0U) << "a camera switched off is no missing device";
}

}  // namespace
}  // namespace AVE
