// A live from the screen, which is that of an X server with four coloured windows.

#include "platform/device/Machine.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/XServer.h"
#include "tests/tours/IngestTap.h"
#include "tests/tours/TourSteps.h"
#include "ui/pages/Window.h"

namespace test {
namespace {

constexpr auto streamName = "v77&emlogo=0";
constexpr platform::Size screenSize{1280, 960};

// Each window covers 640 x 480. Red and green lie on top, blue and white below: the order of the
// "RGBW" that checkRecording reads back from the recorded picture.
void showQuadrants(XServer& screen) {
    const int width = screenSize.width / 2;
    const int height = screenSize.height / 2;
    screen.showWindow({0, 0, width, height}, 0xFF0000);
    screen.showWindow({width, 0, width, height}, 0x00FF00);
    screen.showWindow({0, height, width, height}, 0x0000FF);
    screen.showWindow({width, height, width, height}, 0xFFFFFF);
}

void goLive(Tour& tour) {
    click("竖屏直播");
    click("手游直播");
    tour.step("preparation");
    click("开始直播");
    awaitRoomRequests(tour);
    tour.await("the stream at the ingest", [&] { return tour.world.ingest.isLive(streamName); });
    tour.awaitText("开始直播");
    tour.step("started");
}

void loseTheLink(Tour& tour) {
    standins::RtmpServer& ingest = tour.world.ingest;
    ingest.dropPublisher(ingest.publishes().back().application, streamName);
    // The count of two tells the new publish from the dropped one, which isLive alone does not.
    tour.await("the stream again",
               [&] { return ingest.publishes().size() == 2 && ingest.isLive(streamName); });
}

// The ingest records pictures from the first key frame after the reconnect, and a player sees none earlier.
// Key frames are counted in pictures, so on a busy machine they come late.
void awaitKeyFrame(Tour& tour) {
    const standins::RtmpServer& ingest = tour.world.ingest;
    const std::string url = ingest.url(ingest.publishes().back().application) + '/' + streamName;
    // The player ends by itself after one decoded picture, so an exit code of 0 stands for a
    // picture received.
    standins::ChildProcess player(standins::ChildProcess::Options{
        {"ffmpeg", "-nostdin", "-analyzeduration", "100M", "-fpsprobesize", "0", "-i", url, "-map", "0:v",
         "-frames:v", "1", "-f", "null", "-"}});
    // The exit code is asked for only once the player has ended; one still running after three
    // times the patience fails the step.
    tour.expect(waitUntil([&] { return !player.isRunning(); }, 3 * patience) && player.wait({}) == 0,
                "a picture for a player");
}

// The window has to be in the background before the message goes out, because the notification's
// "查看" button is then the way back to the foreground.
void workElsewhere(Tour& tour) {
    ui::Window::current()->showMinimized();
    tour.await("the background", [] {
        return platform::machine().applicationState.get() == platform::ApplicationState::background;
    });
    tour.world.chat.broadcast(standins::demo::roomId,
                              {{"cmdid", "chatmessage"}, {"fromname", "A"}, {"content", "hi"}});
    tour.await("the notification \"A:hi\"", [] { return !findAll("A:hi").isEmpty() && isShowing("查看"); });

    tour.world.startAudience();
    awaitKeyFrame(tour);
    // The time runs from the player's picture and not from the reconnect, so a late key frame does
    // not shorten what is recorded.
    runFor(tour.liveLength);
    click("查看");
    tour.await("the foreground", [] { return !ui::Window::current()->isMinimized(); });
    tour.step("live");
    tour.world.stopAudience();
}

void stop(Tour& tour) {
    click("ic_live_close");
    tour.awaitText("是否要退出直播?");
    tour.step("confirm");
    click("确定");
    tour.awaitText("手游直播");
    // Both absences are checked after the preparation page is back, when the closing is over. A
    // live from the camera sends both.
    tour.expect(tour.world.api.server().requests("/anchor/live_user.stoplive").empty(), "no stop-live call");
    tour.expect(tour.world.chat.received("lmswitch").empty(), "no link-mic switch");
}

// All that follows the reconnect was sent from the background.
void checkRecording(Tour& tour, const IngestTap& tap) {
    const Recording recording = tour.awaitRecording();
    tour.expect(recording.size == platform::Size{960, 960}, "a picture of 960 x 960");
    // The tap reads the first connection, made before the link was dropped. A key that is not
    // found gives no value, which equals no number, so the check fails.
    tour.expect(tap.metadata("framerate") == 30, "30 frames a second");
    tour.expect(tap.metadata("videodatarate") == 1500, "1.5 Mbit/s");
    tour.expect(recording.audio.codec == "aac", "the microphone's sound");
    // The publish after the reconnect opens with a key frame, not with the sound that waited for the link.
    expectPictureWithFirstSound(tour, recording);
    expectPlayedWithoutComplaint(tour, recording);
    const platform::PixelBufferPtr picture = recording.picture(0);
    tour.expect(picture && quadrantsOf(*picture) == "RGBW", "the screen's windows in the picture");
    // Fitted into 960 x 960, a screen of 1280 x 960 becomes 960 x 720 and leaves 120 rows above
    // and below. At 0.05 of the height, row 48 is inside the upper bar.
    tour.expect(colourAt(*picture, 0.5, 0.05).distanceTo({}) < 16, "a black bar above them");
}

void screen(Tour& tour) {
    XServer desktop(screenSize);
    showQuadrants(desktop);
    // Set before the launch, as the tap is made before it. Both objects last until the tour
    // returns, so the X server stays up for as long as it is captured.
    platform::settings().set("capture.screen", desktop.display());

    const IngestTap tap(tour.world);
    launchFirstTime(tour);
    signInAsDemoHost(tour);
    goLive(tour);
    loseTheLink(tour);
    workElsewhere(tour);
    stop(tour);
    checkRecording(tour, tap);
}

const bool registered = Tour::add("screen", screen);

}  // namespace
}  // namespace test
