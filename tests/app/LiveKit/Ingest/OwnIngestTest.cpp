// The README's own ingest, made and started by its own command, records a live of the app's publisher.

#include <fstream>
#include <regex>

#include <gmock/gmock.h>

#include "app/LiveKit/JXLiveSession.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/TcpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto sourceFolder = KX_SOURCE_FOLDER;
constexpr auto recipePort = "127.0.0.1:1935";
constexpr auto stream = "v77&emlogo=1&tool=1";
constexpr int smallQuality = 1;
/// Two seconds of live.
constexpr std::int64_t picturesToSend = 48;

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

class OwnIngest : public testing::Test, public JXLiveSessionDelegate {
protected:
    OwnIngest() {
        platform::settings().set("capture.camera", test::makeClip({.size = {360, 640}}).string());
        platform::settings().set("capture.microphone", test::makeClip({.extension = "wav"}).string());
    }

    void liveSessionDebugInfo(JXLiveSession&, const JXLiveDebug& info) override {
        picturesSent += info.currentCapturedVideoCount;
    }

    std::int64_t picturesSent = 0;
};

TEST_F(OwnIngest, TheReadmesNginxRecordsALive) {
    const auto [writeConfiguration, startNginx] = recipe();
    ASSERT_FALSE(startNginx.empty());
    const fs::path home = test::scratchFolder();
    const auto wrote =
        standins::runProgram({"env", "HOME=" + home.string(), "bash", "-c",
                              "cd " + std::string(sourceFolder) + " && " + writeConfiguration});
    ASSERT_EQ(wrote.status, 0) << wrote.errors;

    // The command names its file under ~; only the port changes, to one that is free.
    const fs::path configuration = home / "kx-ingest" / "nginx.conf";
    ASSERT_EQ(startNginx, "/usr/sbin/nginx -c ~/kx-ingest/nginx.conf");
    std::string text = readText(configuration);
    ASSERT_THAT(text, testing::HasSubstr(recipePort));
    ASSERT_THAT(text, testing::Not(testing::HasSubstr("@folder@")));
    const int port = standins::ClosedPort().port();
    text.replace(text.find(recipePort), std::string_view(recipePort).size(),
                 "127.0.0.1:" + std::to_string(port));
    std::ofstream(configuration) << text;

    standins::ChildProcess nginx(
        {.arguments = {"/usr/sbin/nginx", "-c", configuration.string()}, .output = home / "nginx.out"});
    ASSERT_TRUE(test::waitUntil([&] { return isListening(port) || !nginx.isRunning(); }));
    ASSERT_TRUE(nginx.isRunning()) << readText(home / "nginx.out");

    JXLiveSession session(JXLiveAudioConfiguration::defaultConfiguration(),
                          JXLiveVideoConfiguration::defaultConfigurationForQuality(smallQuality));
    session.setDelegate(this);
    session.showDebugInfo = true;
    session.setRunning(true);
    JXLiveStreamInfo info;
    info.url = QString("rtmp://127.0.0.1:%1/dl-push.varnix.example/kxlive/%2").arg(port).arg(stream);
    session.startLive(info);
    ASSERT_TRUE(test::waitUntil([&] { return session.state() == JXLiveState::connected; }));
    const std::int64_t before = picturesSent;
    ASSERT_TRUE(test::waitUntil([&] { return picturesSent >= before + picturesToSend; }, 60s));
    session.stopLive();
    ASSERT_TRUE(test::waitUntil([&] { return session.state() == JXLiveState::stopped; }));

    const fs::path file = home / "kx-ingest" / "v77%26emlogo%3D1%26tool%3D1.flv";
    ASSERT_TRUE(fs::exists(file)) << readText(home / "nginx.out");
    const test::Recording recording(file);
    EXPECT_EQ(recording.video.codec, "h264");
    EXPECT_EQ(recording.audio.codec, "aac");
    EXPECT_GE(recording.video.seconds(), 1.0);
    EXPECT_EQ(recording.decodeErrors(), "");
}

}  // namespace
}  // namespace kx
