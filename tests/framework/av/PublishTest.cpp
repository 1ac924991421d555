#include "framework/av/KeluAVApiImpl.h"
#include "framework/xplatform/common/LogFiles.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/framework/av/AVFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/framework/Tasks.h"
#include "tests/support/media/Pictures.h"

namespace KELU::AV {
namespace {

using nlohmann::json;
using standins::HttpFault;
using standins::HttpReply;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Publish = AVFixture;

/// The members of `request` that `expected` names are as expected.
void expectMembers(const json& request, const json& expected) {
    for (const auto& [key, value] : expected.items()) {
        EXPECT_EQ(request.value(key, json()), value) << key;
    }
}

HttpFault refusal(int code) {
    return {.reply = HttpReply{200, json{{"code", code}, {"message", "no"}}.dump()}};
}

TEST_F(Publish, SignsInSendsAStreamThatDecodesAndAccountsForIt) {
    const auto logs = test::scratchFolder();
    SetLogLevel(LogLevel::error, logs.c_str());
    start();
    publish();
    const json signIn = lastRequest("/anchor/login");
    expectMembers(signIn,
                  {{"title", "."}, {"stream_id", "s1"}, {"live_channel", "c1"}, {"version", 570492422}});
    ASSERT_TRUE(awaitReport("sending s1"));
    StopPublish(3, "x");
    expectMembers(lastRequest("/anchor/logout"),
                  {{"stop_flag", 3}, {"third_define_data", "x"}, {"live_id", 1}});
    ASSERT_TRUE(awaitReport("publish 1 s1"));
    EXPECT_THAT(reports("publish"), ElementsAre("publish 0 s1", "publish 1 s1"));

    const test::Recording recording = recordingOf("s1");
    EXPECT_EQ(recording.decodeErrors(), "");
    EXPECT_EQ(recording.size, (platform::Size{360, 640}));
    EXPECT_LE(recording.video.packetsPerSecond(), 16);
    EXPECT_EQ(recording.audio.codec, "aac");

    ASSERT_TRUE(test::waitUntil([&] { return !service.statistics("Publish").empty(); }));
    const json record = service.statistics("Publish").front();
    EXPECT_EQ(record["error"], 0);
    std::string events;
    for (const json& event : record["events"]) {
        events += event.value("event", "") + ' ';
    }
    EXPECT_THAT(events,
                testing::ContainsRegex("AnchorLoginBegin .*GotPublishInfo .*StartSend .*StartingEngine "
                                       ".*PublishBegin .*PublishStat .*StopPublish"));

    flush_log();
    const std::string log = ScrambleLog(platform::readFile(logs / "keluavlog1.txt").value(),
                                        platform::settings().text("framework.logKey"));
    EXPECT_THAT(log, HasSubstr("[KeluAVApiImpl::StopPublish] flag: 3, msg: x"));
    EXPECT_THAT(log, Not(HasSubstr(signIn.at("AppSecret").get<std::string>())));
}

TEST_F(Publish, TheMixShowsEachInputInItsRectangleAndIsSentAgainAfterABreak) {
    const std::string target = media.url() + "/v&emlogo=1&tool=1";
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    start();
    publish(target, publishWithMixing);
    const json first = lastRequest("/mix/start");
    ASSERT_EQ(first["MixInput"].size(), 1u);
    expectMembers(first["MixInput"][0]["rect"], {{"layer", 0}, {"bottom", 640}, {"right", 360}});
    expectMembers(first["MixOutput"][0], {{"mixurl", target}, {"bitrate", 600000}, {"fps", 15}});

    ASSERT_TRUE(awaitReport("mix 0"));
    ASSERT_TRUE(awaitReport("sending s1"));
    const KeluMixStreamConfig inputs[] = {{"s1", 0, 0, 640, 360}, {"s2", 450, 210, 590, 350}};
    UpdateMixStreamConfig(inputs, 2);
    ASSERT_TRUE(awaitReport("mix 0", 2));
    // The guest's red quadrant lies over the host's white one, once both have had a key frame.
    const auto still = test::scratchFolder() / "mix.mp4";
    ASSERT_TRUE(test::waitUntil([&] { return media.isLive("v&emlogo=1&tool=1"); }));
    test::runFfmpeg({"-i", target, "-an", "-frames:v", "45", still});
    const auto picture = test::Recording(still).picture(44);
    EXPECT_LT(test::colourAt(*picture, 240.0 / 360, 480.0 / 640).distanceTo({255, 0, 0}), 50);
    EXPECT_LT(test::colourAt(*picture, 240.0 / 360, 400.0 / 640).distanceTo({255, 255, 255}), 50);

    relay.cut();
    ASSERT_TRUE(awaitReport("event 4"));
    EXPECT_EQ(lastRequest("/mix/start", 3)["MixInput"].size(), 2u);
    EXPECT_THAT(reports("event"), ElementsAre("event 3", "event 4"));
    EXPECT_THAT(reports("publish"), ElementsAre("publish 0 s1"));

    UpdateMixStreamConfig(nullptr, 0);
    EXPECT_EQ(lastRequest("/mix/stop")["mixurl"], target);
    EXPECT_TRUE(test::waitUntil([&] { return !media.isLive("v&emlogo=1&tool=1"); }));
}

TEST_F(Publish, GivesUpAfterTryingEachLineTwice) {
    start();
    publish();
    relay.setRefusing(true);
    const auto broken = std::chrono::steady_clock::now();
    relay.cut();
    ASSERT_TRUE(awaitReport("publish 7 s1"));
    EXPECT_GE(std::chrono::steady_clock::now() - broken,
              std::chrono::milliseconds(500 + 1000 + 2000 + 3000 + 3000));
    EXPECT_EQ(relay.connectionCount(), 1u + 4);
    EXPECT_EQ(lastRequest("/anchor/logout")["stream_id"], "s1");

    ASSERT_TRUE(test::waitUntil([&] { return !service.statistics("Publish").empty(); }));
    const json record = service.statistics("Publish").front();
    std::vector<bool> isUltraSource;
    for (const json& event : record["events"]) {
        if (event["event"] == "StartSend") {
            isUltraSource.push_back(event["msg_ext"]["type"] == "ultra_src");
        }
    }
    EXPECT_THAT(isUltraSource, ElementsAre(true, true, false, true, false));
}

TEST_F(Publish, WaitsWhileTheNetworkIsDown) {
    start();
    publish();
    SetNetworkConnected(false);
    ASSERT_TRUE(test::waitUntil([] { return !GetDefaultSetting().GetNetworkConnected(); }));
    relay.cut();
    ASSERT_TRUE(test::waitUntil([] {
        return test::runOn(GetDefaultServices().mainTask, [] { return GetAVImpl().GetPublishState(); }) ==
               PublishState::waitingNetworkRecover;
    }));
    EXPECT_EQ(relay.connectionCount(), 1u);
    SetNetworkConnected(true);
    EXPECT_TRUE(awaitReport("event 4"));
    EXPECT_THAT(reports("publish"), ElementsAre("publish 0 s1"));
}

TEST_F(Publish, TheDispatcherIsAskedWhereToPushAndWhereToPullACoHost) {
    test::startFrameworkLog();
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    service.patchInitData({{"open_dispatch", 1}, {"pull_dispatch", 1}});
    start();
    publish();
    PlayStream("s2", 0);
    ASSERT_TRUE(awaitReport("play 0 s2"));
    std::vector<std::string> queries;
    for (const auto& request : service.http().requests("/dispatch")) {
        queries.push_back(request.target);
    }
    EXPECT_THAT(queries, ElementsAre("/dispatch?id=u1&app=live&stream=s1&type=push",
                                     "/dispatch?id=u1&app=live&stream=s2&type=pull"));

    // Service replies are logged whole at this level, with their push, pull and dispatch addresses.
    const std::string log = test::frameworkLog();
    EXPECT_THAT(log, HasSubstr(rtmpUrl + "/***"));
    for (const std::string& address : std::initializer_list<std::string>{
             rtmpUrl + "/s1", rtmpUrl + "/s2", "/s2.flv", "stream=s1", "stream=s2"}) {
        EXPECT_THAT(log, Not(HasSubstr(address)));
    }
}

TEST_F(Publish, ANameInUseIsFreedByTheServiceOrReported) {
    const auto squatter = publishByFfmpeg("s1");
    start();
    service.http().script("/stream/stop", refusal(141));
    StartPublish(nullptr, "s1", nullptr, 0, 0, 0);
    ASSERT_TRUE(awaitReport("publish 105 s1"));
    publish();
    expectMembers(lastRequest("/stream/stop", 2), {{"ip", "127.0.0.1"}, {"stream_id", "s1"}});
}

TEST_F(Publish, TheTenthLostHeartbeatEndsItAndTheChannel) {
    start();
    service.http().script("/anchor/hb", {.times = HttpFault::always, .reply = HttpReply{500}});
    publish();
    ASSERT_TRUE(awaitReport("disconnected 1000000500"));
    EXPECT_THAT(reports("publish"), ElementsAre("publish 0 s1", "publish 10 s1"));
    std::set<int> heartbeats;
    for (const auto& call : service.calls("/anchor/hb")) {
        heartbeats.insert(call.body.at("seq").get<int>());
    }
    EXPECT_GE(heartbeats.size(), 10u);
}

TEST_F(Publish, ARefusedOrUnreadableSignInIsReportedWithItsStream) {
    start();
    std::size_t count = 0;
    for (const HttpFault& fault : {refusal(122), HttpFault{.reply = HttpReply{200, "<html>"}}}) {
        service.http().script("/anchor/login", fault);
        StartPublish("", "s1", "", 0, 0, 0);
        ASSERT_TRUE(awaitReport("publish 4 s1", ++count));
    }
    EXPECT_EQ(relay.connectionCount(), 0u);
}

TEST_F(Publish, StoredTemplatesServeWhileTheServiceIsDown) {
    service.patchInitData({{"publish_template", rtmpUrl + "/t-{STREAM_NAME}"},
                           {"rtmp_templates", {rtmpUrl + "/t-{STREAM_NAME}"}}});
    start();
    stop();
    for (const char* key : {"baseUrl", "backupBaseUrl"}) {
        platform::settings().set(std::string("framework.av.online.") + key, "https://127.0.0.1:1");
    }
    start();
    publish();
    EXPECT_TRUE(test::waitUntil([&] { return media.isLive("t-s1"); }));
}

}  // namespace
}  // namespace KELU::AV
