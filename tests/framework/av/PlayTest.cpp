#include "framework/av/net/Services.h"
#include "tests/framework/av/AVFixture.h"
#include "tests/support/framework/Tasks.h"
#include "tests/support/media/Pictures.h"

namespace KELU::AV {
namespace {

using nlohmann::json;
using testing::Contains;
using testing::ElementsAre;

using Play = AVFixture;

/// The names of a record's events, each followed by a space.
std::string eventsOf(const json& record) {
    std::string events;
    for (const json& event : record.value("events", json::array())) {
        events += event.value("event", "") + ' ';
    }
    return events;
}

/// The first event of that name in a record, or null.
json eventOf(const json& record, const std::string& name) {
    for (const json& event : record.value("events", json::array())) {
        if (event.value("event", "") == name) {
            return event;
        }
    }
    return nullptr;
}

TEST_F(Play, AsksForAnUncachedStreamAndFollowsOneRedirect) {
    const auto guest = publishByFfmpeg("moved");
    streams.announce("c1", "u2", "s2");
    flv.redirect("/live/s2.flv", flv.url() + "/moved.flv");
    service.patchInitData({{"play_first", "flv"}});
    start();
    const auto view = std::make_shared<platform::ViewHandle>();
    view->size.set({160, 90});
    SetViewAsync(view, 0);
    PlayStream("s2", 0);
    const auto request = lastRequest("/hb/get");
    EXPECT_EQ(request["tid"], 0);
    EXPECT_EQ(request["live_id"], 0);
    ASSERT_TRUE(awaitReport("size s2 640x360"));
    EXPECT_THAT(flv.requests(), ElementsAre("/live/s2.flv", "/live/moved.flv"));
    EXPECT_THAT(reports("event"), Contains("event 1"));
    EXPECT_TRUE(test::waitUntil([&] {
        const auto picture = view->content().picture;
        return picture && test::quadrantsOf(*picture) == "RGBW";
    }));
    StopPlayStream("s2");
    ASSERT_TRUE(awaitReport("play 1 s2"));
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2", "play 1 s2"));
}

TEST_F(Play, ARedirectLoopGivesWayToTheNextLineAndABreakIsMended) {
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    flv.redirect("/live/s2.flv", flv.url() + "/s2.flv");
    service.patchInitData({{"play_first", "flv"}});
    start();
    PlayStream("s2", 0);
    ASSERT_TRUE(awaitReport("play 0 s2"));
    EXPECT_EQ(flv.requests().size(), 2u);

    // Only a line that has proved itself is tried again.
    ASSERT_TRUE(awaitReport("receiving s2"));
    const std::size_t resumptions = reports("event 2").size();
    relay.cut();
    ASSERT_TRUE(awaitReport("event 2", resumptions + 1));
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2"));
}

TEST_F(Play, AnUnknownStreamIsReportedByItsName) {
    start();
    PlayStream("nobody?k=v", 1);
    EXPECT_TRUE(awaitReport("play 6 nobody"));
}

TEST_F(Play, APlayThatFailsWithoutANetworkWaitsAndResumesOnItsLineWhenItReturns) {
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    test::startFrameworkLog();
    start();
    SetNetworkConnected(false);
    relay.setRefusing(true);
    PlayStream("s2", 0);
    ASSERT_TRUE(test::waitUntil([] {
        return test::frameworkLog().find("[CKeluLiveShow::SetPlayState], channel: 0, state: Waiting Network "
                                         "Recover") != std::string::npos;
    }));
    EXPECT_THAT(reports("play"), ElementsAre());

    relay.setRefusing(false);
    SetNetworkConnected(true);
    ASSERT_TRUE(awaitReport("play 0 s2"));
    StopPlayStream("s2");
    ASSERT_TRUE(test::waitUntil([&] { return !service.statistics("PlayStream").empty(); }));
    const json record = service.statistics("PlayStream").front();
    EXPECT_THAT(eventsOf(record), testing::ContainsRegex("^StartingEngine .*WaitingNetworkRecover "
                                                         "NetworkRecovered RetryStartingEngine PlayBegin "));
    EXPECT_EQ(eventOf(record, "RetryStartingEngine")["msg_ext"]["TryNewLine"], "false");
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2", "play 1 s2"));
}

TEST_F(Play, ACoHostMovesToTheServerThatWePublishToAndBeginsOnlyOnce) {
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    // Another spelling of the loopback address: the co-host's line is then not the server that we publish
    // to, though both lead to the relay.
    service.setRoutes({{{"pattern", "/live/s2"}, {"type", "edge"}, {"ips", {"127.1"}}}});
    start();
    ASSERT_TRUE(test::waitUntil([&] {
        return test::runOn(GetDefaultServices().mainTask, [&] {
            const auto lines = GetDefaultServices().dns.GetHostByURL(rtmpUrl + "/s2");
            return !lines.empty() && lines.front().ip == "127.1";
        });
    }));
    PlayStream("s2", 0);
    ASSERT_TRUE(awaitReport("play 0 s2"));
    publish();
    ASSERT_TRUE(awaitReport("event 2"));
    StopPlayStream("s2");
    ASSERT_TRUE(awaitReport("play 1 s2"));
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2", "play 1 s2"));

    ASSERT_TRUE(test::waitUntil([&] { return service.statistics("PlayStream").size() >= 2; }));
    auto records = service.statistics("PlayStream");
    ASSERT_EQ(records.size(), 2u);
    if (records[0].value("result", "") != "SwitchLine") {
        std::swap(records[0], records[1]);
    }
    const json& left = records[0];
    EXPECT_EQ(left["result"], "SwitchLine");
    EXPECT_EQ(eventOf(left, "SwitchLine")["msg_ext"]["old_ip"], "127.1");
    const json& joined = records[1];
    EXPECT_EQ(joined["error"], 0);
    EXPECT_EQ(eventOf(joined, "StartingEngine")["msg_ext"]["ip"], "127.0.0.1");
    EXPECT_EQ(eventOf(joined, "StartingEngine")["msg_ext"]["type"], "ultra_src");
    EXPECT_THAT(eventsOf(joined), testing::Not(testing::HasSubstr("SwitchLine")));
}

}  // namespace
}  // namespace KELU::AV
