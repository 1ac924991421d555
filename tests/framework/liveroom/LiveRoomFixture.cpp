/*
 * Sets up a live room client against a local service and media server, and gives tests the steps
 * they share. The constructor redirects the framework's settings, so it has to run before create()
 * makes the instance, and login() and publish() build on that. Delegates collect what they are
 * told in reports, and heard() and called() wait for it to arrive.
 */
#include "tests/framework/liveroom/LiveRoomFixture.h"

#include "platform/gl/GlContext.h"
#include "platform/storage/Settings.h"
#include "tests/support/media/Clips.h"

LiveRoomFixture::LiveRoomFixture(int heartbeatSeconds)
    : streams(service, media, {.heartbeatSeconds = heartbeatSeconds}) {
    // The engine ends after its instance, so a short test could exit while it is still loading the GL driver.
    EXPECT_TRUE(platform::GlContext::create());
    platform::settings().overlayText(service.settingsOverlay().dump(), "the framework's service");
}

LiveRoomFixture::~LiveRoomFixture() {
    // The instance goes first, while the user and the factories it may use are still set. Those
    // are static and would otherwise carry over into the next test.
    api.reset();
    KeluLiveRoomApi::setUserID("", "");
    KeluLiveRoomApi::setVideoCaptureFactory(nullptr);
    KeluLiveRoomApi::setVideoFilterFactory(nullptr);
    KeluLiveRoomApi::setMediaCaptureFactory(nullptr);
}

void LiveRoomFixture::create() {
    api = KeluLiveRoomApi::initWithAppID(service.sampleAppId, service.sampleAppSign());
    api->setRoomDelegate(reports);
    api->setPlayerDelegate(reports);
    api->setPublisherDelegate(reports);
    api->setIMDelegate(reports);
    api->setChatRoomDelegate(reports);
}

void LiveRoomFixture::login() {
    create();
    KeluLiveRoomApi::setUserID("u1", "One");
    ASSERT_TRUE(
        api->loginRoom("r1", kKeluAnchor, [this](int error, const auto&) { reports->add("login", error); }));
    // The answer comes later through the callback, and 0 stands for no error. The lines are then
    // cleared so that a test finds only what follows the login.
    ASSERT_TRUE(heard("login 0"));
    reports->lines.clear();
}

void LiveRoomFixture::publish(int flag) {
    api->setAVConfig(KeluAVConfig::presetConfigOf(3));
    ASSERT_TRUE(api->startPublishing("s1", "Title", flag));
}

bool LiveRoomFixture::heard(const std::string& line, int times) const {
    // Looks for the whole line, at least the given number of times. A miss is recorded here with
    // everything heard so far.
    const bool hasCome = test::waitUntil([&] { return std::ranges::count(reports->lines, line) >= times; });
    EXPECT_TRUE(hasCome) << line << " is not among " << testing::PrintToString(reports->lines);
    return hasCome;
}

bool LiveRoomFixture::called(const std::string& path, std::size_t times) const {
    // Records no failure itself, so the caller has to check the result.
    return test::waitUntil([&] { return service.calls(path).size() >= times; });
}

std::unique_ptr<standins::ChildProcess> LiveRoomFixture::publishByFfmpeg(
    const std::vector<std::string>& names) {
    // Reads the clip at its natural speed and repeats it without end. Each name adds one more
    // output of the same input, copied without encoding.
    std::vector<std::string> command{"ffmpeg", "-re", "-stream_loop",
                                     "-1",     "-i",  test::makeClip({.size = {640, 480}, .frameRate = 10})};
    for (const std::string& name : names) {
        command.insert(command.end(), {"-c", "copy", "-f", "flv", media.url() + '/' + name});
        streams.announce("r1", "owner-" + name, name);
    }
    auto ffmpeg = std::make_unique<standins::ChildProcess>(standins::ChildProcess::Options{command});
    // Needs at least one name and waits for the last stream alone.
    EXPECT_TRUE(test::waitUntil([&] { return media.isLive(names.back()); }));
    return ffmpeg;
}
