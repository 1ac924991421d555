/*
 * Drives the AV layer through its public API and turns the answers into texts that a test can wait
 * for. start() initialises, logs in and returns once the login is reported; publish() and the
 * ffmpeg helper then put streams on the media server. The callbacks add their reports to one
 * shared list, which awaitReport() polls by prefix. stop() undoes start() and may also be called
 * without it, as TearDown() does after each test.
 */
#include "tests/framework/av/AVFixture.h"

#include "framework/av/net/Services.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/framework/Tasks.h"

namespace KELU::AV {

AVFixture::AVFixture() : media({.folder = test::scratchFolder()}) {
    platform::settings().set("capture.camera", test::makeClip().string());
}

void AVFixture::TearDown() {
    // Cleared before stop(), so that what the shutdown reports is no longer added.
    SetCallback(nullptr);
    SetLiveEventCallback(nullptr);
    stop();
}

void AVFixture::start() {
    ASSERT_TRUE(InitSDKAsync(appId, appSign));
    SetCallback(this);
    SetLiveEventCallback(this);
    ASSERT_TRUE(test::waitUntil([] { return GetDefaultSetting().GetRegionID() == "local"; }));
    // Counted before the login, so that a second start() in one test waits for its own: after one
    // successful login, it waits for the second "login 0".
    const std::size_t logins = reports("login").size();
    LoginChannel("u1", "User 1", "c1", 0);
    ASSERT_TRUE(awaitReport("login 0", logins + 1));
}

void AVFixture::stop() {
    GetDefaultServices().StartTasks();
    UninitSDK();
    DestroyEngine();
    test::runOn(GetDefaultServices().mainTask, [] {});
}

void AVFixture::publish(const std::string& mixTarget, int flag) {
    StartPublish("", "s1", mixTarget.c_str(), 360, 640, flag);
    ASSERT_TRUE(awaitReport("publish 0 s1"));
}

std::unique_ptr<standins::ChildProcess> AVFixture::publishByFfmpeg(const std::string& stream,
                                                                   const test::Clip& clip) {
    // Loops the clip endlessly at its own speed, without encoding it again. It goes to the
    // server's own address and not through the relay.
    auto ffmpeg = std::make_unique<standins::ChildProcess>(
        standins::ChildProcess::Options{{"ffmpeg", "-re", "-stream_loop", "-1", "-i", test::makeClip(clip),
                                         "-c", "copy", "-f", "flv", media.url() + '/' + stream}});
    EXPECT_TRUE(test::waitUntil([&] { return media.isLive(stream); }));
    return ffmpeg;
}

test::Recording AVFixture::recordingOf(const std::string& stream) const {
    std::filesystem::path file;
    EXPECT_TRUE(test::waitUntil([&] {
        for (const standins::Publish& publish : media.publishes()) {
            // The last match wins. If a later publish of that name has no recording yet, file
            // becomes empty again and the wait goes on.
            file = publish.name == stream ? publish.recording : file;
        }
        return !file.empty();
    }));
    return test::Recording(file);
}

bool AVFixture::awaitReport(const std::string& report, std::size_t count) const {
    const bool hasCome = test::waitUntil([&] { return reports(report).size() >= count; });
    EXPECT_TRUE(hasCome) << "so far: " << testing::PrintToString(reports_.all());
    return hasCome;
}

std::vector<std::string> AVFixture::reports(const std::string& prefix) const {
    auto all = reports_.all();
    // Compares beginnings only: "play 6 s2" also keeps "play 6 s20", and "login" keeps logins of
    // any error.
    std::erase_if(all, [&](const std::string& report) { return !report.starts_with(prefix); });
    return all;
}

nlohmann::json AVFixture::lastRequest(const std::string& path, std::size_t count) const {
    const auto calls = waitForCalls(path, count);
    EXPECT_GE(calls.size(), count) << path;
    // EXPECT_GE does not end the function, so an empty list still has to be handled before back().
    return calls.empty() ? nlohmann::json::object() : calls.back().body;
}

}  // namespace KELU::AV
