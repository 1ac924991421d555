// A host's first live from the camera.

#include <algorithm>

#include "app/Classes/Live/Overlays/Room/MPOnlineView.h"
#include "platform/storage/Files.h"
#include "tests/support/media/Sounds.h"
#include "tests/tours/IngestTap.h"
#include "tests/tours/TourSteps.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using standins::demo::roomId;

constexpr auto title = "环岛路看日落";
// At the 24 frames a second that checkRecording expects, this is a key frame every three seconds.
constexpr std::size_t keyFrameInterval = 72;
/// More than the publisher holds back to put its frames in order.
constexpr auto publisherDelay = 500ms;

void prepare(Tour& tour) {
    const std::string savedTitle =
        tour.world.api.withState([](standins::PlatformState& state) { return state.rooms.at(roomId).title; });
    type(QString::fromStdString(savedTitle), title);
    click("竖屏直播");
    click("户外直播");
    click("高清");
    tour.step("preparation");
}

// The count is the total since the tour began: 1 after the chat's log-in, 2 after the end. It must
// match exactly, so a surplus switch sent early fails the wait.
void awaitLinkMicOff(Tour& tour, std::size_t count) {
    const auto switches = [&] { return tour.world.chat.received("lmswitch"); };
    tour.await("\"lmswitch\" in the chat", [&] { return switches().size() == count; });
    tour.expect(switches().back().command["status"] == 0, "link-mic switched off");
}

void goLive(Tour& tour) {
    click("开始直播");
    answerPermission(true);
    answerPermission(true);
    tour.expect(tour.awaitRequest("/anchor/live_user.editinfo").parameter("title") == title, "the new title");
    awaitRoomRequests(tour);
    tour.awaitRequest("/user/rich.get");
    awaitLinkMicOff(tour, 1);
    awaitCameraOnAir(tour);
}

void beLive(Tour& tour) {
    // The end is fixed before the panels are opened, so the time spent in them counts towards the
    // live's length and the last runFor only fills up the rest. If the length were 10 s and the
    // panels took 4 s, 6.5 s would remain.
    const auto end = std::chrono::steady_clock::now() + tour.liveLength + publisherDelay;
    tour.world.startAudience();
    click("btn_live_more");
    tour.step("more");
    clickAt({180, 200});
    click("btn_live_beauty");
    tour.step("beauty");
    click("滤镜");
    runFor(1s);
    tour.step("filters");
    clickAt({180, 200});
    runFor(end - std::chrono::steady_clock::now());
    tour.step("live");
    tour.world.stopAudience();
}

// The count rises to 120 and then falls to 80, so that the 120 which stop looks for in the summary
// is the peak and not the latest count.
void countViewers(Tour& tour) {
    for (const int count : {120, 80}) {
        tour.world.chat.broadcast(roomId, {{"cmdid", "getuc"}, {"count", count}});
        tour.await("the count on the badge", [count] {
            // Only a number inside the badge counts, since the same digits may stand elsewhere on
            // the page.
            return std::ranges::any_of(findAll(QString::number(count)), ui::enclosing<kx::MPOnlineView>);
        });
    }
}

void stop(Tour& tour) {
    click("ic_live_close");
    tour.awaitText("确定要结束直播吗?");
    tour.step("confirm");
    click("确定");
    awaitLinkMicOff(tour, 2);
    tour.awaitRequest("/anchor/live_user.stoplive");
    tour.await("the end of the stream", [&] { return !tour.world.ingest.isLive(cameraStreamName); });
    tour.awaitText("直播时长");
    tour.expect(!findAll("120").isEmpty(), "the peak of 120 viewers");
    tour.step("summary");
    click("完成");
    // An empty room shows that the app has left the chat, not merely that the summary has closed.
    tour.await("the chat closed", [&] { return tour.world.chat.members(roomId).empty(); });
    tour.awaitText("户外直播");
}

/// A source that is switched off goes out as silence or a black picture, which the console tells as a fact.
void expectStandIns(Tour& tour, const Recording& recording) {
    constexpr int blackest = 2;
    constexpr double quietest = 1;
    // A console that cannot be read counts as empty, so the search below fails for a device that
    // is switched off.
    const std::string console = platform::readFile(tour.folder.console()).value_or("");
    for (const std::string device : {"camera", "microphone"}) {
        if (isSwitchedOff(device)) {
            // For the camera the console must hold "The camera is switched off by the option
            // --camera; the live", and must not report "none" as a device that cannot be used.
            tour.expect(console.find("The " + device + " is switched off by the option --" + device +
                                     "; the live") != std::string::npos &&
                            console.find("Cannot use \"none\"") == std::string::npos,
                        "a console that tells that the " + device + " is switched off, as a fact");
        }
    }
    if (isSwitchedOff("camera")) {
        const std::vector<int> levels = recording.brightnesses();
        // all_of is true of an empty range, so a recording without pictures has to be ruled out
        // first.
        tour.expect(
            !levels.empty() && std::ranges::all_of(levels, [](int level) { return level <= blackest; }),
            "a black picture throughout, in place of the camera's");
    }
    if (isSwitchedOff("microphone")) {
        tour.expect(loudness(recording.sound()) < quietest, "silence throughout, in place of the microphone");
    }
}

void checkRecording(Tour& tour, const IngestTap& tap) {
    const Recording recording = tour.awaitRecording();
    tour.expect(recording.video.codec == "h264" && recording.size == platform::Size{540, 960},
                "H.264, 540 x 960");
    tour.expect(tap.metadata("framerate") == 24, "24 frames a second");
    tour.expect(tap.metadata("videodatarate") == 800, "800 kbit/s");
    tour.expect(recording.audio.codec == "aac" && recording.audioFormat.sampleRate == 44100,
                "AAC at 44100 Hz");
    // The push asks for a key frame as soon as the first sound has passed its gate, and starts with it. The
    // encoder's own key frames come every 72 of its frames, so the first of them follows within an interval.
    expectPictureWithFirstSound(tour, recording);
    expectPlayedWithoutComplaint(tour, recording);
    expectStandIns(tour, recording);
    const auto& packets = recording.video.packets;
    // The search starts behind the opening key frame; the minimum keeps the start within an empty
    // recording. If no other key frame is found, periodic is the number of packets, which fails
    // the next check once there are more than 72.
    const auto second = std::find_if(packets.begin() + std::min<std::size_t>(packets.size(), 1),
                                     packets.end(), [](const auto& packet) { return packet.isKeyFrame; });
    const auto periodic = static_cast<std::size_t>(second - packets.begin());
    tour.expect(periodic <= keyFrameInterval, "a second key frame within 72 frames");
    // The rhythm is measured from the second key frame, as the first was made on request. With
    // periodic at 40, frames 40, 112 and 184 must be key frames and those between them must not.
    for (std::size_t frame = periodic; frame < packets.size(); ++frame) {
        tour.expect(packets[frame].isKeyFrame == ((frame - periodic) % keyFrameInterval == 0),
                    "a key frame every 72 frames, unlike frame " + std::to_string(frame));
    }
}

void preview(Tour& tour) {
    click("预览");
    awaitCameraPicture(tour);
    tour.step("preview");
    click("ic_live_close");
    click("确定");
    tour.awaitText("户外直播");
    // Both counts run from the start of the tour, so the one of each is the live that has already
    // ended and the preview has added none.
    tour.expect(tour.world.api.server().requests("/anchor/live_user.startlive").size() == 1 &&
                    tour.world.ingest.publishes().size() == 1,
                "no second live");
}

// The steps lean on each other: the tap is made before the launch, stop expects the peak that
// countViewers sent and the second link-mic switch after goLive's first, and preview comes last
// because it compares with exactly one finished live.
void solo(Tour& tour) {
    const IngestTap tap(tour.world);
    launchFirstTime(tour);
    signInAsDemoHost(tour);
    prepare(tour);
    goLive(tour);
    beLive(tour);
    countViewers(tour);
    stop(tour);
    checkRecording(tour, tap);
    preview(tour);
}

const bool registered = Tour::add("solo", solo);

}  // namespace
}  // namespace test
