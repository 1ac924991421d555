/*
 * Steps and checks that tours share, from the first launch and the sign-in to the live stream and
 * its recording. They report through the tour's expect and await, so a step that fails ends the
 * tour with an exception. They build on each other: launchFirstTime leaves the sign-in page on
 * which signInAsDemoHost starts, and awaitCameraOnAir waits for the stream before it looks at the
 * preview.
 */
#include "tests/tours/TourSteps.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "ui/controls/VideoView.h"

namespace test {

void launchFirstTime(Tour& tour) {
    tour.launch();
    tour.awaitText("其他登录方式");
    // An empty "sid" shows that the app starts without a session from an earlier run.
    tour.expect(tour.awaitRequest("/anchor/data.vchatConfig").parameter("sid").empty(), "no session yet");
    tour.step("sign-in");
}

void signInAsDemoHost(Tour& tour) {
    submitSignIn();
    tour.awaitText("拖动滑块完成拼图");
    tour.step("captcha");
    solveSlider();
    // Looks at the first log-in request, so that one must already carry the proof.
    tour.expect(!tour.awaitRequest("/auth/user.login").parameter("geetest_validate").empty(),
                "the captcha's proof in the sign-in");

    answerPermission(true);
    awaitPreparationPage();
    tour.awaitText("厦门");
    tour.step("guide");
    click("ic_sidemenu_tip");
    tour.awaitText("还差 600 战斗力");
    tour.step("side-menu");
    closeSideMenu();
}

bool isSwitchedOff(const std::string& device) {
    return platform::settings().text("capture." + device) == "none";
}

namespace {

/// Black but for the watermark in a corner of the preview.
bool isBlack(const QImage& picture) {
    // Looks at every fourth pixel in both directions: 8 samples for a picture of 16 by 8. A sample
    // is dark if its brightest channel is below 8, and of 1000 samples 970 must be dark.
    constexpr int step = 4;
    constexpr int darkest = 8;
    constexpr double leastBlackShare = 0.97;
    int black = 0;
    int all = 0;
    for (int y = 0; y < picture.height(); y += step) {
        for (int x = 0; x < picture.width(); x += step, ++all) {
            const QRgb pixel = picture.pixel(x, y);
            black += std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < darkest ? 1 : 0;
        }
    }
    // A picture without pixels does not count as black.
    return all > 0 && black >= leastBlackShare * all;
}

}  // namespace

void awaitCameraPicture(Tour& tour) {
    // Read once, so that the message and the condition agree throughout the wait.
    const bool cameraOff = isSwitchedOff("camera");
    tour.await(cameraOff ? "the black picture in place of the camera's" : "the camera's picture", [=] {
        return std::ranges::any_of(QApplication::allWidgets(), [=](QWidget* widget) {
            const auto* preview = dynamic_cast<ui::VideoView*>(widget);
            if (!preview || !preview->isVisible()) {
                return false;
            }
            const QImage picture = preview->currentPicture();
            // With the camera on, any picture will do, even a dark one; only with it off must the
            // picture be black.
            return !picture.isNull() && (!cameraOff || isBlack(picture));
        });
    });
}

void awaitCameraOnAir(Tour& tour) {
    tour.await("the stream at the ingest", [&] { return tour.world.ingest.isLive(cameraStreamName); });
    tour.expect(waitUntilGone("正在连接服务器"), "no HUD once the stream is on the air");
    awaitCameraPicture(tour);
}

void awaitRoomRequests(Tour& tour) {
    const standins::HttpRequest start = tour.awaitRequest("/anchor/live_user.startlive");
    tour.expect(start.parameter("source") == "web" && start.parameter("verscr") == "1" &&
                    !start.parameter("sid").empty(),
                "the source, the orientation and the token in the start of the live");
    // The preparation page has made the first.
    tour.awaitRequest("/static/v2.1/room/77.json", 2);
    tour.awaitRequest("/public/room.viewer");
    tour.await("the host in the chat",
               [&] { return !tour.world.chat.members(standins::demo::roomId).empty(); });
}

void expectPictureWithFirstSound(Tour& tour, const Recording& recording) {
    constexpr double togetherSeconds = 0.1;
    const auto& pictures = recording.video.packets;
    const auto& sound = recording.audio.packets;
    // Lets a recording without sound pass, so that a missing key frame is told apart from missing
    // sound, which the next check reports.
    tour.expect(!pictures.empty() && pictures.front().isKeyFrame &&
                    (sound.empty() || pictures.front().seconds <= sound.front().seconds),
                "a key frame first");
    // A picture at 0 and sound at 0.05 seconds pass; sound at 0.2 does not.
    tour.expect(!pictures.empty() && !sound.empty() &&
                    std::abs(pictures.front().seconds - sound.front().seconds) < togetherSeconds,
                "the first picture and the first sound together");
}

void expectPlayedWithoutComplaint(Tour& tour, const Recording& recording) {
    // Decodes the whole file and discards the result. Only errors are printed, so any line at all
    // fails the check, and -xerror makes ffmpeg stop with a failure at an error.
    const standins::ProgramResult player = standins::runProgram(
        {"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", recording.file.string(), "-f", "null", "-"});
    tour.expect(player.status == 0 && player.errors.empty(),
                "a recording that a player reads without: " + player.errors);
}

}  // namespace test
