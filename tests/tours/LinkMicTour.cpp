// A portrait live from the camera that takes a viewer in as co-host, lets them go, and ends. Meanwhile a
// viewer at the ingest notes how long the picture stands still while the camera changes hands.

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "platform/storage/Settings.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/IngestWatcher.h"
#include "tests/support/media/Pictures.h"
#include "tests/tours/TourSteps.h"
#include "ui/controls/Switch.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using standins::demo::roomId;
using Clock = IngestWatcher::Clock;

constexpr auto hostStream = "1001";
constexpr auto coHostStream = "2002";
constexpr auto channel = "c77";
/// Longer than the tile's name label is wide.
constexpr auto coHostName = "爱唱歌的小鹿粉丝小F";
constexpr platform::Size mixSize{360, 640};
/// The co-host's box in the mix, as the room lays it out.
constexpr QRect coHostBox{210, 450, 140, 140};
/// The stand-in co-host's tone, and the host's microphone in the tours' sandbox.
constexpr double coHostPitchHz = 660;
constexpr double hostPitchHz = 440;

std::vector<nlohmann::json> framesOf(Tour& tour, const std::string& cmdid) {
    std::vector<nlohmann::json> commands;
    for (const standins::ChatFrame& frame : tour.world.chat.received(cmdid)) {
        commands.push_back(frame.command);
    }
    return commands;
}

nlohmann::json awaitFrame(Tour& tour, const std::string& cmdid, std::size_t count = 1) {
    tour.await("\"" + cmdid + "\" number " + std::to_string(count) + " in the chat",
               [&] { return framesOf(tour, cmdid).size() >= count; });
    return framesOf(tour, cmdid)[count - 1];
}

std::vector<standins::ServiceCall> callsTo(Tour& tour, const std::string& path) {
    return tour.world.service.calls(path);
}

standins::ServiceCall awaitCall(Tour& tour, const std::string& path, std::size_t count = 1) {
    tour.await("the framework's call to " + path + " number " + std::to_string(count),
               [&] { return callsTo(tour, path).size() >= count; });
    return callsTo(tour, path)[count - 1];
}

/// Whether, within the patience, the mix at the ingest stays live for `length` while no layout is sent.
bool mixSettles(Tour& tour, platform::Duration length) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        const std::size_t mixes = callsTo(tour, "/mix/start").size();
        runFor(length);
        if (tour.world.ingest.publishes().back().live && callsTo(tour, "/mix/start").size() == mixes) {
            return true;
        }
    }
    return false;
}

/// The inputs of a "/mix/start", as top, left, bottom, right.
std::vector<std::array<int, 4>> mixRectangles(const standins::ServiceCall& call) {
    std::vector<std::array<int, 4>> rectangles;
    for (const nlohmann::json& input : call.body.at("MixInput")) {
        const nlohmann::json& rect = input.at("rect");
        rectangles.push_back({rect.at("top").get<int>(), rect.at("left").get<int>(),
                              rect.at("bottom").get<int>(), rect.at("right").get<int>()});
    }
    return rectangles;
}

void prepare(Tour& tour) {
    click("竖屏直播");
    click("户外直播");
    tour.step("preparation");
}

void goLive(Tour& tour) {
    click("开始直播");
    answerPermission(true);
    answerPermission(true);
    awaitRoomRequests(tour);
    tour.expect(awaitFrame(tour, "lmswitch")["status"] == 0, "link-mic off after the chat's log-in");
    awaitCameraOnAir(tour);
}

void openLinkMic(Tour& tour) {
    auto* button = visibleWidget<kx::MPLinkMicBtn>();
    tour.expect(button != nullptr, "the link-mic button in the bottom bar");
    click(button);
    tour.awaitText("未开启连麦功能");
    tour.step("link-mic-off");
    click(visibleWidget<ui::Switch>());
    tour.awaitText("已开启连麦功能");

    tour.await("\"lmswitch\" 1, \"lminfo\" and \"lmlist\", in that order", [&] {
        std::vector<std::string> order;
        for (const standins::ChatFrame& frame : tour.world.chat.received()) {
            const std::string cmdid = frame.command.value("cmdid", "");
            if (cmdid == "lmswitch" || cmdid == "lminfo" || cmdid == "lmlist") {
                order.push_back(
                    cmdid + (cmdid == "lmswitch" ? std::to_string(frame.command.value("status", -1)) : ""));
            }
        }
        return order == std::vector<std::string>{"lmswitch0", "lmswitch1", "lminfo", "lmlist"};
    });

    tour.await("the applicant on the badge", [&] {
        const auto* badge = visibleWidget<kx::MPLinkMicBtn>();
        return badge && badge->applyUserNum() == 1 && badge->linkMicEnabled();
    });
    // An accept before the chat server's credentials is refused as too early.
    tour.await("the link-mic credentials", [] { return kx::LMLiveApi::shareInstance().info.has_value(); });
    tour.awaitText(coHostName);
    tour.step("applicants");
}

/// When the camera changed hands, as the tour saw it.
struct HandOver {
    Clock::time_point accepted;
    Clock::time_point mixRequested;  ///< When the first "/mix/start" reached the service.
};

HandOver acceptCoHost(Tour& tour) {
    HandOver times;
    times.accepted = Clock::now();
    click("接受");
    const nlohmann::json answer = awaitFrame(tour, "lmresp");
    tour.expect(answer["userid"] == 2002 && answer["ack"] == 1, "the applicant accepted");
    tour.expect(waitUntilGone("已开启连麦功能"), "the sheet closed");

    const standins::ServiceCall login = awaitCall(tour, "/liveroom/login");
    tour.expect(login.body.value("room_id", "") == channel && login.body.value("role", 0) == 1,
                "the framework's room c77, as its host");
    tour.expect(awaitFrame(tour, "lmignore")["ignore"] == 1, "applications held while the host joins");
    const standins::ServiceCall anchor = awaitCall(tour, "/anchor/login");
    tour.expect(anchor.body.value("flag", 0) == 2 && anchor.body.value("title", "") == "直播标题" &&
                    anchor.body.value("stream_id", "") == hostStream,
                "the host's own stream, published into the mix");
    const standins::ServiceCall firstMix = awaitCall(tour, "/mix/start");
    times.mixRequested = firstMix.http.received;
    tour.expect(mixRectangles(firstMix).size() == 1, "a mix of one input at first");
    tour.expect(
        firstMix.body.at("MixOutput").at(0).value("mixurl", "").find(cameraStreamName) != std::string::npos,
        "the mix goes to the live's push address");

    tour.expect(awaitFrame(tour, "lmignore", 2)["ignore"] == 0,
                "applications again once the mix is on the air");
    const nlohmann::json started = awaitFrame(tour, "lmevent");
    tour.expect(started["event"] == "startlive" && started["uid"] == 1001 &&
                    started["streamid"] == hostStream && started["width"] == mixSize.width &&
                    started["height"] == mixSize.height,
                "the host's start announced");
    tour.await("the log record of the hand-over", [&] {
        return std::ranges::any_of(tour.world.logCollector.server().requests("/"), [](const auto& request) {
            return request.parameter("etype") == "vchat_jg_succ";
        });
    });
    tour.await("the kit's publish ended and the mix's begun", [&] {
        const auto publishes = tour.world.ingest.publishes();
        return publishes.size() >= 2 && !publishes.front().live && publishes.back().live;
    });
    return times;
}

void welcomeCoHost(Tour& tour) {
    tour.await("the co-host on the air", [&] {
        const auto* viewer = tour.world.linkMicViewer();
        return viewer && viewer->state() == standins::LinkMicViewer::State::publishing;
    });
    tour.await("the co-host's picture in the tile", [] {
        const auto* tile = visibleWidget<kx::MPPreview>();
        return tile && tile->state() == kx::MPPreview::statePlaying && !tile->currentPicture().isNull();
    });
    tour.expect(visibleWidget<kx::MPPreview>()->viewInfo().value("streamid").toString() == coHostStream,
                "the co-host's stream in the tile");
    tour.awaitText(coHostName);
    tour.await("the co-host in the mix", [&] {
        const auto calls = callsTo(tour, "/mix/start");
        return std::ranges::any_of(calls, [](const auto& call) { return mixRectangles(call).size() == 2; });
    });
    const std::vector<standins::ServiceCall> calls = callsTo(tour, "/mix/start");
    const auto withCoHost =
        std::ranges::find_if(calls, [](const auto& call) { return mixRectangles(call).size() == 2; });
    tour.expect(
        mixRectangles(*withCoHost) == std::vector<std::array<int, 4>>{{0, 0, 640, 360}, {450, 210, 590, 350}},
        "the host's picture whole, the co-host's in the corner");
    // The app sends the layout again once the co-host's picture has its size; the mix goes on in one publish.
    tour.await("the mix with the co-host at the ingest",
               [&] { return tour.world.ingest.publishes().back().live; });
    tour.expect(mixSettles(tour, 2s), "the mix with the co-host stays on the air");
    tour.expect(mixRectangles(callsTo(tour, "/mix/start").back()) == mixRectangles(*withCoHost),
                "the last layout sent still holds both pictures");
    tour.keepPublish(tour.world.ingest.publishes().size() - 1);
    tour.step("co-host");
}

void beLive(Tour& tour) {
    runFor(tour.liveLength);
    tour.step("mixed");
}

void closeTile(Tour& tour) {
    const std::size_t mixes = callsTo(tour, "/mix/start").size();
    click("ic_linkmic_close");
    tour.awaitText("是否要断开和当前用户的连麦");
    tour.step("close-tile");
    click("确定");
    const nlohmann::json answer = awaitFrame(tour, "lmresp", 2);
    tour.expect(answer["userid"] == 2002 && answer["ack"] == 2, "the co-host let go");
    tour.await("a mix of the host alone", [&] {
        const auto calls = callsTo(tour, "/mix/start");
        return calls.size() > mixes && mixRectangles(calls.back()).size() == 1;
    });
    tour.expect(visibleWidget<kx::MPPreview>() == nullptr, "no tile");
}

void stop(Tour& tour) {
    const std::size_t switches = framesOf(tour, "lmswitch").size();
    click("ic_live_close");
    click("确定");
    tour.expect(awaitFrame(tour, "lmswitch", switches + 1)["status"] == 0, "link-mic switched off");
    awaitCall(tour, "/mix/stop");
    awaitCall(tour, "/anchor/logout");
    awaitCall(tour, "/liveroom/logout");
    // The stream's removal and the logout are two requests in flight at once: either may arrive first.
    tour.await("the host's stream gone from the room", [&] {
        return std::ranges::any_of(callsTo(tour, "/liveroom/stream"), [](const standins::ServiceCall& call) {
            return call.body.value("push_subcmd", 0) == 2002;
        });
    });
    tour.awaitRequest("/anchor/live_user.stoplive");
    tour.awaitText("直播时长");
    tour.step("summary");
    click("完成");
    tour.awaitText("户外直播");
}

/// The power of one frequency in a signal, by Goertzel's recurrence, relative to the signal's own.
double shareOf(const std::vector<std::int16_t>& sound, double hz, int rateHz) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rateHz);
    double previous = 0, beforePrevious = 0, energy = 0;
    for (const std::int16_t sample : sound) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
        energy += double(sample) * sample;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return energy > 0 ? 2 * power / (energy * sound.size()) : 0;
}

/// The mix while the co-host was in it: both pictures, both sounds.
void checkRecording(Tour& tour) {
    const Recording recording = tour.awaitRecording();
    tour.expect(recording.video.codec == "h264" && recording.size == mixSize, "the mix in H.264, 360 x 640");
    const platform::PixelBufferPtr picture =
        recording.picture(static_cast<int>(recording.video.packets.size() / 2));
    tour.expect(picture != nullptr, "a picture from the middle of the mix");
    // The co-host films colour bars: across their box, one colour follows another.
    std::vector<Colour> bars;
    for (int step = 0; step < 7; ++step) {
        const double x = coHostBox.left() + coHostBox.width() * (step + 0.5) / 7;
        const Colour colour =
            colourAt(*picture, x / mixSize.width, (coHostBox.center().y() + 0.5) / mixSize.height);
        if (std::ranges::none_of(bars, [&](const Colour& bar) { return bar.distanceTo(colour) < 60; })) {
            bars.push_back(colour);
        }
    }
    tour.expect(bars.size() >= 4, "the co-host's picture in its box");
    tour.expect(meanBrightness(*picture) > 30, "the host's picture around it");

    constexpr int rateHz = 44100;
    const std::vector<std::int16_t> sound = recording.sound({rateHz, 1});
    constexpr double audible = 0.05;
    tour.expect(
        shareOf(sound, hostPitchHz, rateHz) > audible && shareOf(sound, coHostPitchHz, rateHz) > audible,
        "both voices in the mix");
}

void writeFigures(Tour& tour, const IngestWatcher& watcher, const HandOver& times) {
    // The kit's last pictures may still arrive after the mix has been asked for: the mix's come after a
    // header of their own, once the kit's publish has ended, in the same play or in one begun after the kit's
    // end. The mixer starts on the request, so its header comes after the request's arrival; a header seen
    // before it is the kit's own, such as one that a new play of the watcher begins with.
    const auto mixFirstPicture = watcher.firstPictureOfAPublishAfter(times.mixRequested);
    tour.expect(mixFirstPicture.has_value(), "the mix's pictures at the ingest");
    const auto end = *mixFirstPicture + 1s;
    const auto gap = watcher.longestGap(times.accepted, end);
    // Only a picture that stays for over 100 ms reads as a freeze; shorter ones are the stream's own pace.
    const auto frozen = watcher.frozenFor(times.accepted, end, 100ms);
    const auto mixer =
        std::chrono::duration_cast<std::chrono::milliseconds>(*mixFirstPicture - times.mixRequested);
    std::ofstream figures(tour.folder.figures());
    figures << "linkmic.gap_ms=" << gap.count() << "\nlinkmic.freeze_ms=" << frozen.count()
            << "\nlinkmic.mixer_ms=" << mixer.count() << '\n';
}

/// A voice that comes and goes, which the framework's voice processing lets through, unlike a steady tone.
void speakIntoMicrophone() {
    if (platform::settings().text("capture.microphone") == "tone") {
        const std::filesystem::path beeps = makeClip({.picture = Clip::Picture::none,
                                                      .sound = Clip::Sound::beeps,
                                                      .toneHz = static_cast<int>(hostPitchHz),
                                                      .seconds = 10,
                                                      .extension = "wav"});
        platform::settings().set("capture.microphone", beeps.string());
    }
}

void linkmic(Tour& tour) {
    // The framework's logs then reach its service as an archive, which the secret scan opens too.
    tour.world.service.requestLogsOf(std::to_string(standins::demo::uid));
    speakIntoMicrophone();
    standins::LinkMicViewer::Options coHost;
    coHost.applicant.nickname = coHostName;
    tour.world.startLinkMicViewer(coHost);
    IngestWatcher watcher(tour.world.cameraWatchUrl());
    launchFirstTime(tour);
    signInAsDemoHost(tour);
    prepare(tour);
    goLive(tour);
    openLinkMic(tour);
    const HandOver times = acceptCoHost(tour);
    welcomeCoHost(tour);
    writeFigures(tour, watcher, times);
    beLive(tour);
    closeTile(tour);
    stop(tour);
    checkRecording(tour);
    tour.await("the host's log archive", [&] { return !tour.world.service.logArchives().empty(); });
}

const bool registered = Tour::add("linkmic", linkmic);

}  // namespace
}  // namespace test
