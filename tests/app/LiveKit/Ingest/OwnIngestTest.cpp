// The README's own ingest, made and started by its own command, records a live of the app's publisher, and
// keeps every part of a live that takes a co-host: the app's own publish and then the mix's, under one name.

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <regex>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/LiveKit/JXLiveSession.h"
#include "platform/gl/GlContext.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/TcpServer.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "tests/app/Classes/Live/Rooms/MixPictures.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::waitUntil;
using FileClock = fs::file_time_type::clock;

constexpr auto sourceFolder = KX_SOURCE_FOLDER;
constexpr auto recipePort = "127.0.0.1:1935";
constexpr auto stream = "v77&emlogo=1&tool=1";
/// The stream's name as the ingest writes it in the names of its recordings.
constexpr auto recordedName = "v77%26emlogo%3D1%26tool%3D1";
constexpr int smallQuality = 1;
/// Two seconds of live.
constexpr std::int64_t picturesToSend = 48;
/// How far what the ingest kept may miss the live's start and stop.
// A part's start is its file's last write less its media span, and a loaded machine under a sanitizer delays
// the ingest's last write of a file, and with it where the part seems to start, by more than a second.
constexpr auto coverageSlack = test::builtUnderSanitizer ? 2s : 1s;
constexpr auto channel = "c77";
constexpr auto coHostStream = "2002";

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The README's command in its two halves: what writes the configuration, and the nginx command line.
std::pair<std::string, std::string> recipe() {
    const std::string readme = readText(fs::path(sourceFolder) / "README.md");
    std::smatch found;
    if (!std::regex_search(readme, found,
                           std::regex(R"(\n    (mkdir [^\n]*) && (/usr/sbin/nginx [^\n]*)\n)"))) {
        ADD_FAILURE() << "the README has no command that starts nginx";
        return {};
    }
    return {found[1], found[2]};
}

bool isListening(int port) {
    return standins::TcpConnection::connect(port) != nullptr;
}

double seconds(FileClock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

/// One recorded publish, placed on the wall clock: it ends when the ingest last wrote to it.
struct Part {
    fs::path file;
    FileClock::time_point start;
    FileClock::time_point end;
};

/// The ingest's recordings of the stream, in the order in which they began. An empty file, which a publish
/// that the ingest refused leaves, holds nothing to place.
std::vector<Part> recordedParts(const fs::path& folder) {
    std::vector<Part> parts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(recordedName) || !name.ends_with(".flv") || entry.file_size() == 0) {
            continue;
        }
        const test::Recording recording(entry.path());
        double first = std::numeric_limits<double>::max();
        double last = std::numeric_limits<double>::lowest();
        for (const test::Recording::Track* track : {&recording.video, &recording.audio}) {
            for (const test::Recording::Packet& packet : track->packets) {
                first = std::min(first, packet.seconds);
                last = std::max(last, packet.seconds);
            }
        }
        const std::chrono::duration<double> covered(last > first ? last - first : 0);
        const FileClock::time_point end = entry.last_write_time();
        parts.push_back({entry.path(), end - std::chrono::duration_cast<FileClock::duration>(covered), end});
    }
    std::ranges::sort(parts, {}, &Part::start);
    return parts;
}

class OwnIngest : public test::RoomTest, public JXLiveSessionDelegate {
protected:
    OwnIngest() {
        // The engine ends after its instance, so a short test could exit while it loads the GL driver.
        EXPECT_TRUE(platform::GlContext::create());
    }

    void liveSessionDebugInfo(JXLiveSession&, const JXLiveDebug& info) override {
        picturesSent += info.currentCapturedVideoCount;
    }

    /// Makes the README's nginx by its own command in a home of its own, and starts it on a free port. Only
    /// the port changes.
    void startReadmesNginx() {
        const auto [writeConfiguration, startNginx] = recipe();
        ASSERT_FALSE(startNginx.empty());
        nginxHome = test::scratchFolder();
        const auto wrote =
            standins::runProgram({"env", "HOME=" + nginxHome.string(), "bash", "-c",
                                  "cd " + std::string(sourceFolder) + " && " + writeConfiguration});
        ASSERT_EQ(wrote.status, 0) << wrote.errors;

        // The command names its file under ~.
        recordings = nginxHome / "kx-ingest";
        const fs::path configuration = recordings / "nginx.conf";
        ASSERT_EQ(startNginx, "/usr/sbin/nginx -c ~/kx-ingest/nginx.conf");
        std::string text = readText(configuration);
        ASSERT_THAT(text, testing::HasSubstr(recipePort));
        ASSERT_THAT(text, testing::Not(testing::HasSubstr("@folder@")));
        port = standins::ClosedPort().port();
        text.replace(text.find(recipePort), std::string_view(recipePort).size(),
                     "127.0.0.1:" + std::to_string(port));
        std::ofstream(configuration) << text;

        nginx = std::make_unique<standins::ChildProcess>(
            standins::ChildProcess::Options{.arguments = {"/usr/sbin/nginx", "-c", configuration.string()},
                                            .output = nginxHome / "nginx.out"});
        ASSERT_TRUE(waitUntil([&] { return isListening(port) || !nginx->isRunning(); }));
        ASSERT_TRUE(nginx->isRunning()) << nginxOutput();
    }

    std::string nginxOutput() const { return readText(nginxHome / "nginx.out"); }

    /// Until no recording has grown for a while: the publishes have ended.
    [[nodiscard]] bool awaitRecordingsComplete() const {
        const auto newest = [&] {
            FileClock::time_point time = FileClock::time_point::min();
            for (const fs::directory_entry& entry : fs::directory_iterator(recordings)) {
                time = std::max(time, entry.last_write_time());
            }
            return time;
        };
        return waitUntil([&] { return FileClock::now() - newest() > 1s; });
    }

    // As a link-mic viewer and the framework's service do.

    void send(const json& command) { chatServer.broadcast(standins::demo::roomId, command); }

    void sendInfo() {
        const std::string sign = standins::FrameworkService::sampleAppSign();
        send({{"cmdid", "lminfo"},
              {"appid", "7"},
              {"key", QByteArray(sign.data(), static_cast<qsizetype>(sign.size())).toBase64().toStdString()},
              {"roomid", "77"},
              {"channelid", channel},
              {"streamid", "1001"}});
        ASSERT_TRUE(waitUntil([] { return LMLiveApi::shareInstance().info.has_value(); }));
    }

    void applyAndAccept() {
        send({{"cmdid", "lmlist"},
              {"list",
               json::array({{{"userid", 2002}, {"nickname", "F"}, {"status", MPLinkUser::applying}}})}});
        ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->applyUserNum() == 1; }));
        test::click(room->linkMicBtn());
        test::click("接受");
    }

    /// A co-host whose picture is the four coloured quadrants, in the framework's room.
    std::unique_ptr<standins::ChildProcess> publishCoHost() {
        auto ffmpeg = std::make_unique<standins::ChildProcess>(
            standins::ChildProcess::Options{{"ffmpeg", "-re", "-stream_loop", "-1", "-i",
                                             test::makeClip({.size = {480, 480}, .frameRate = 15}), "-c",
                                             "copy", "-f", "flv", media.url() + '/' + coHostStream}});
        EXPECT_TRUE(waitUntil([&] { return media.isLive(coHostStream); }));
        streams.announce(channel, coHostStream, coHostStream);
        send({{"cmdid", "lmevent"},
              {"event", "startlive"},
              {"streamid", coHostStream},
              {"userid", 2002},
              {"name", "F"}});
        return ffmpeg;
    }

    /// Whether the mix's latest layout has the co-host over the host.
    bool mixesTheCoHost() const {
        const auto calls = service.calls("/mix/start");
        return !calls.empty() && calls.back().body.at("MixInput").size() == 2;
    }

    std::int64_t picturesSent = 0;
    fs::path nginxHome;
    fs::path recordings;
    int port = 0;
    std::unique_ptr<standins::ChildProcess> nginx;

    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = test::scratchFolder()}};
    standins::StreamService streams{service, media, {}};
    QPointer<MPLiveController> room;
};

TEST_F(OwnIngest, TheReadmesNginxRecordsALive) {
    platform::settings().set("capture.camera", test::makeClip({.size = {360, 640}}).string());
    platform::settings().set("capture.microphone", test::makeClip({.extension = "wav"}).string());
    ASSERT_NO_FATAL_FAILURE(startReadmesNginx());

    JXLiveSession session(JXLiveAudioConfiguration::defaultConfiguration(),
                          JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality));
    session.setDelegate(this);
    session.showDebugInfo = true;
    session.setRunning(true);
    JXLiveStreamInfo info;
    info.url = QString("rtmp://127.0.0.1:%1/dl-push.varnix.example/kxlive/%2").arg(port).arg(stream);
    session.startLive(info);
    ASSERT_TRUE(waitUntil([&] { return session.state() == JXLiveState::connected; }));
    const std::int64_t before = picturesSent;
    ASSERT_TRUE(waitUntil([&] { return picturesSent >= before + picturesToSend / 2; }, 60s));
    // A second publish of the name while the live lasts is refused, and leaves the live's recording whole, as
    // the mix's first tries do while the app's own publish still holds the name.
    standins::ChildProcess refused(
        {.arguments = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=24", "-t",
                       "1", "-c:v", "libx264", "-f", "flv", info.url.toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return !refused.isRunning(); }));
    EXPECT_NE(refused.wait(0ms), std::optional(0));
    ASSERT_TRUE(waitUntil([&] { return picturesSent >= before + picturesToSend; }, 60s));
    session.stopLive();
    ASSERT_TRUE(waitUntil([&] { return session.state() == JXLiveState::stopped; }));

    ASSERT_TRUE(awaitRecordingsComplete());
    const std::vector<Part> parts = recordedParts(recordings);
    ASSERT_EQ(parts.size(), 1u) << nginxOutput();
    const test::Recording recording(parts[0].file);
    EXPECT_EQ(recording.video.codec, "h264");
    EXPECT_EQ(recording.audio.codec, "aac");
    EXPECT_GE(recording.video.seconds(), 1.0);
    EXPECT_EQ(recording.decodeErrors(), "");
}

// The push address is the own ingest's, as the README's dispatcher makes it, and the mix goes to the same
// address as the app's own publish did. The ingest keeps both, and together they hold the live from its
// start to its stop, but for the hand-over of the camera, in which the platform receives no pictures.
TEST_F(OwnIngest, KeepsEveryPublishOfALiveThatTakesACoHost) {
    ASSERT_NO_FATAL_FAILURE(startReadmesNginx());
    test::applySettings(service.settingsOverlay());
    global.useLinkMic = true;
    global.roomInfo->anchorAttr->hots->level = 15;
    LMLiveApi::shareInstance().serviceStatus = 2;
    api.withState([](standins::PlatformState& state) {
        state.rtmpUrl = std::string("rtmp://") + standins::PushDispatchers::dlIngestHost + "/kxlive";
    });
    dispatchers.setEdges({"127.0.0.1:" + std::to_string(port)});
    global.updatePushUrls();
    awaitReplies();
    obtainGrant();
    ASSERT_TRUE(global.liveModel);
    ASSERT_EQ(global.liveModel->fullPushUrl().toStdString(),
              "rtmp://127.0.0.1:" + std::to_string(port) + "/dl-push.varnix.example/kxlive/" + stream);

    room = new MPLiveController(false);
    home->present(room);
    test::settleUi();
    ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
    const FileClock::time_point started = FileClock::now();
    test::runFor(2s);

    ASSERT_NO_FATAL_FAILURE(sendInfo());
    ASSERT_NO_FATAL_FAILURE(applyAndAccept());
    const FileClock::time_point handedOver = FileClock::now();
    ASSERT_TRUE(
        waitUntil([&] { return !room->session().uploading() && !service.calls("/mix/start").empty(); }));
    const auto coHost = publishCoHost();
    ASSERT_TRUE(waitUntil([&] { return mixesTheCoHost(); }));
    const FileClock::time_point mixed = FileClock::now();
    test::runFor(3s);

    test::click("ic_live_close");
    const FileClock::time_point stopped = FileClock::now();
    test::click("确定");
    ASSERT_TRUE(test::waitForText("直播时长"));
    ASSERT_TRUE(waitUntil([&] { return !service.calls("/mix/stop").empty(); }));
    ASSERT_TRUE(awaitRecordingsComplete());

    const std::vector<Part> parts = recordedParts(recordings);
    std::string placed;
    for (const Part& part : parts) {
        placed += part.file.filename().string() + ": " + std::to_string(seconds(part.start - started)) +
                  " s to " + std::to_string(seconds(part.end - started)) + " s\n";
    }
    // The time of day of the start, to set the mixer's log beside these.
    const auto startedAt = std::chrono::file_clock::to_sys(started);
    const std::time_t startedSecond = std::chrono::system_clock::to_time_t(startedAt);
    char startedText[16];
    const std::size_t written =
        std::strftime(startedText, sizeof startedText, "%H:%M:%S", std::localtime(&startedSecond));
    std::snprintf(
        startedText + written, sizeof startedText - written, ".%03d",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(startedAt.time_since_epoch()).count() %
            1000));
    SCOPED_TRACE("after the live's start at " + std::string(startedText) + ", which it stopped " +
                 std::to_string(seconds(stopped - started)) + " s after, handing the camera over at " +
                 std::to_string(seconds(handedOver - started)) + " s and mixing the co-host from " +
                 std::to_string(seconds(mixed - started)) + " s:\n" + placed);
    ASSERT_FALSE(parts.empty()) << nginxOutput();
    EXPECT_GE(parts.size(), 2u) << "the mix replaced the app's own publish";
    for (const Part& part : parts) {
        SCOPED_TRACE(part.file.filename().string());
        EXPECT_EQ(test::Recording(part.file).decodeErrors(), "");
        const auto decoded = standins::runProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", part.file, "-f", "null", "-"});
        EXPECT_EQ(decoded.status, 0) << decoded.errors;
    }
    EXPECT_LT(seconds(parts.front().start - started), seconds(coverageSlack)) << "the first part begins late";
    EXPECT_GT(seconds(parts.back().end - stopped), -seconds(coverageSlack)) << "the last part ends early";
    // Between two parts the camera went over to the framework, whose mix then came; nothing else is missing.
    for (std::size_t index = 1; index < parts.size(); ++index) {
        SCOPED_TRACE(parts[index].file.filename().string());
        EXPECT_GT(seconds(parts[index - 1].end - handedOver), -seconds(coverageSlack));
        EXPECT_LT(seconds(parts[index].start - mixed), seconds(coverageSlack));
    }
    EXPECT_FALSE(showsBothPictures(parts.front().file)) << "the app's own publish comes first";
    EXPECT_TRUE(showsBothPictures(parts.back().file));
}

}  // namespace
}  // namespace kx
