// A live from the camera while each of its links is cut, stalled or throttled in turn: the live recovers or
// tells the host as the room says it will, the window keeps answering, and a stop always ends the live.

#include <QApplication>
#include <atomic>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "platform/core/MainQueue.h"
#include "standins/world/LinkMicViewer.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/IngestWatcher.h"
#include "ui/controls/Switch.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::click;
using test::isShowing;
using test::waitForText;
using test::waitUntil;
using Clock = std::chrono::steady_clock;

using test::cameraStreamName;
constexpr auto stopLivePath = "/anchor/live_user.stoplive";
/// How long the window may go without running the main queue before it counts as frozen. A sanitizer on a
/// busy machine may well take 200 ms.
constexpr auto answerWithin = 1s;
/// Slow enough to hold the live's stream back, fast enough for a command of the chat or the platform.
constexpr std::size_t throttledBytesPerSecond = 16 * 1024;

enum class Fault { cut, stall, throttle };

std::string nameOf(const testing::TestParamInfo<Fault>& info) {
    switch (info.param) {
    case Fault::cut: return "Cut";
    case Fault::stall: return "Stall";
    case Fault::throttle: return "Throttle";
    }
    return "Unknown";
}

/// From another thread, posts a job to the main queue every few milliseconds and notes the longest wait
/// until one ran: the time during which the window could not have painted.
class MainThreadProbe {
public:
    MainThreadProbe()
        : thread_([this](const std::stop_token& stop) {
              while (!stop.stop_requested()) {
                  const Clock::time_point posted = Clock::now();
                  auto done = std::make_shared<std::atomic<bool>>(false);
                  platform::mainQueue().post([this, posted, done] {
                      note(Clock::now() - posted);
                      *done = true;
                  });
                  while (!*done && !stop.stop_requested()) {
                      std::this_thread::sleep_for(5ms);
                      if (!*done) {
                          note(Clock::now() - posted);
                      }
                  }
                  std::this_thread::sleep_for(20ms);
              }
          }) {}
    MainThreadProbe(const MainThreadProbe&) = delete;
    MainThreadProbe& operator=(const MainThreadProbe&) = delete;
    ~MainThreadProbe() {
        thread_.request_stop();
        thread_.join();
        // The last job may still wait on the queue; it must not outlive the probe.
        test::settle();
    }

    std::chrono::milliseconds longestWait() const { return std::chrono::milliseconds(longestMs_.load()); }
    /// Forgets the waits so far, such as those of opening the room.
    void reset() { longestMs_ = 0; }

private:
    void note(Clock::duration wait) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        for (auto known = longestMs_.load(); ms > known && !longestMs_.compare_exchange_weak(known, ms);) {
        }
    }

    std::atomic<std::int64_t> longestMs_ = 0;
    std::jthread thread_;
};

class BadNetwork : public test::RoomTest, public testing::WithParamInterface<Fault> {
protected:
    BadNetwork() {
        // Two entries for the one server, as a room that offers a second one to fall back on.
        api.withState([&](standins::PlatformState& state) {
            nlohmann::json entry = state.chatServers.at(0);
            entry["port"] = chatLink.port();
            state.chatServers = nlohmann::json::array({entry, entry});
        });
        std::string url = api.server().url();
        url = url.substr(0, url.rfind(':') + 1) + std::to_string(apiLink.port());
        KXNetworkManager::defaultManager().setBaseURL(QString::fromStdString(url));
    }

    void goLive() {
        obtainGrant();
        room = new MPLiveController(false);
        home->present(room);
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
        ASSERT_TRUE(waitUntil([&] { return client.connectState() == BarrageState::loggedIn; }));
        ASSERT_TRUE(awaitPictureAfter(Clock::now()));
        probe.reset();
    }

    /// Whether the ingest shows a picture of the live that left after that moment. If not, says what the
    /// watcher and the ingest saw, so that a failure tells a live that never published from a play that
    /// never began.
    [[nodiscard]] bool awaitPictureAfter(Clock::time_point moment) {
        if (waitUntil([&] { return watcher.firstPictureAfter(moment).has_value(); })) {
            return true;
        }
        std::ostringstream seen;
        seen << "the watcher began " << watcher.plays() << " plays and saw " << watcher.pictures().size()
             << " pictures; the ingest had these publishes:";
        for (const standins::Publish& publish : ingest.publishes()) {
            seen << " \"" << publish.name << "\" " << (publish.live ? "live" : "ended") << ';';
        }
        ADD_FAILURE() << seen.str();
        return false;
    }

    void apply(standins::Relay& link, Fault fault) {
        switch (fault) {
        case Fault::cut: link.cut(); break;
        case Fault::stall: link.setStalled(true); break;
        case Fault::throttle: link.setBytesPerSecond(throttledBytesPerSecond); break;
        }
    }

    static void lift(standins::Relay& link) {
        link.setStalled(false);
        link.setBytesPerSecond(0);
    }

    /// However the live stands, the close button ends it: the summary shows, and the platform hears of it.
    void stopAndCheck() {
        const std::size_t stops = requestCount(stopLivePath);
        click("ic_live_close");
        click("确定");
        test::advance(600ms);
        EXPECT_TRUE(isShowing("直播时长")) << "the summary";
        EXPECT_FALSE(room->session().uploading());
        test::awaitRequest(api.server(), stopLivePath, stops + 1);
        EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still";
    }

    standins::Relay chatLink{chatServer.port()};
    standins::Relay apiLink{api.server().port()};
    test::IngestWatcher watcher{ingest.url() + '/' + cameraStreamName};
    QPointer<MPLiveController> room;
    MainThreadProbe probe;
};

class BadNetworkOutage : public BadNetwork {};

TEST_P(BadNetwork, AtTheIngestTheLiveComesBack) {
    goLive();
    const std::size_t connections = network.connectionCount();
    apply(network, GetParam());
    test::runFor(2s);
    if (GetParam() == Fault::cut) {
        // The kit retries after its interval and publishes again.
        ASSERT_TRUE(waitUntil([&] {
            test::advance(500ms);
            return network.connectionCount() > connections && ingest.isLive(cameraStreamName);
        }));
    }
    lift(network);
    EXPECT_TRUE(awaitPictureAfter(Clock::now()));
    EXPECT_FALSE(isShowing("服务器连接错误"));
    EXPECT_FALSE(isShowing("服务器连接已断开"));
    stopAndCheck();
}

TEST_P(BadNetwork, AtTheIngestAStopEndsTheLiveWhileTheFaultLasts) {
    goLive();
    apply(network, GetParam());
    test::runFor(1s);
    stopAndCheck();
    lift(network);
}

// Outages that outlast what the clients try: the host is told, the live goes on where it can, and the stop
// still works.
TEST_F(BadNetworkOutage, AtTheIngestTheHostHearsOfTheLostServer) {
    goLive();
    network.setRefusing(true);
    network.cut();
    ASSERT_TRUE(waitUntil([] {
        test::advance(500ms);
        return isShowing("服务器连接错误");
    }));
    EXPECT_TRUE(waitForText("直播已中断")) << "the notice of a live that had reached the ingest";
    network.setRefusing(false);
    stopAndCheck();
}

TEST_F(BadNetworkOutage, AtTheIngestALongStallEndsInANewConnection) {
    goLive();
    const std::size_t connections = network.connectionCount();
    // Once the socket's buffers are full, a write waits out the link's time-out and the kit reconnects.
    network.setStalled(true);
    ASSERT_TRUE(waitUntil([&] {
        test::advance(500ms);
        return room->session().state() == JXLiveState::reconnecting;
    }));
    network.setStalled(false);
    ASSERT_TRUE(waitUntil([&] {
        test::advance(500ms);
        return network.connectionCount() > connections && room->session().state() == JXLiveState::connected;
    }));
    EXPECT_TRUE(awaitPictureAfter(Clock::now()));
    stopAndCheck();
}

TEST_F(BadNetworkOutage, AtTheOnlyChatServerTheHostHearsOfIt) {
    api.withState([&](standins::PlatformState& state) {
        state.chatServers = nlohmann::json::array({state.chatServers.at(0)});
    });
    goLive();
    chatLink.cut();
    ASSERT_TRUE(waitForText("连接弹幕服务器失败"));
    click("确定");
    test::advance(10s);
    EXPECT_EQ(client.connectState(), BarrageState::closed) << "no retry after the last server";
    EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the live goes on without its chat";
    stopAndCheck();
}

TEST_P(BadNetwork, AtTheChatTheClientLogsInAgain) {
    goLive();
    const std::size_t connections = chatLink.connectionCount();
    apply(chatLink, GetParam());
    switch (GetParam()) {
    case Fault::cut:
        // The next server of the list, after the client's pause.
        ASSERT_TRUE(waitUntil([&] { return client.connectState() != BarrageState::loggedIn; }));
        test::advance(5100ms);
        break;
    case Fault::stall:
        // A link on which nothing arrives for five minutes is given up at a heartbeat.
        for (int beat = 0; beat < 11 && client.connectState() == BarrageState::loggedIn; ++beat) {
            test::advance(30s);
        }
        EXPECT_TRUE(waitUntil([&] { return chatLink.connectionCount() > connections; }));
        lift(chatLink);
        break;
    case Fault::throttle:
        test::advance(60s);
        EXPECT_EQ(chatLink.connectionCount(), connections);
        break;
    }
    ASSERT_TRUE(waitUntil([&] { return client.connectState() == BarrageState::loggedIn; }));
    EXPECT_FALSE(isShowing("连接弹幕服务器失败"));
    EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the live went on meanwhile";
    lift(chatLink);
    stopAndCheck();
}

TEST_P(BadNetwork, AtThePlatformTheStopStillEndsTheLive) {
    goLive();
    apply(apiLink, GetParam());
    const std::size_t stops = requestCount(stopLivePath);
    click("ic_live_close");
    click("确定");
    test::advance(600ms);
    EXPECT_TRUE(isShowing("直播时长")) << "the summary does not wait for the platform";
    EXPECT_FALSE(room->session().uploading());
    lift(apiLink);
    // The stop that waited in the stalled link goes on once the link moves again.
    test::awaitRequest(api.server(), stopLivePath, stops + 1);
    EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still";
}

/// The same with a co-host on the air: the framework's service, push channel and media server are reached
/// through links of their own.
class BadNetworkWithCoHost : public BadNetwork {
protected:
    BadNetworkWithCoHost() {
        global.useLinkMic = false;  // As a host who has not offered link-mic before.
        keptServicePort = serviceLink.port();
        std::string overlay = service.settingsOverlay().dump();
        const std::string direct = ":" + std::to_string(service.http().port());
        for (std::size_t at = overlay.find(direct); at != std::string::npos; at = overlay.find(direct, at)) {
            overlay.replace(at, direct.size(), ":" + std::to_string(serviceLink.port()));
        }
        test::applySettings(nlohmann::json::parse(overlay));
        rooms.patchLoginData({{"push_servers", nlohmann::json::array({{{"push_ip", "127.0.0.1"},
                                                                       {"push_port", pushLink.port()}}})}});
    }

    bool coHostOnTheAir() const {
        const auto* tile = test::visibleWidget<MPPreview>();
        return viewer.state() == standins::LinkMicViewer::State::publishing && tile &&
               tile->state() == MPPreview::statePlaying;
    }

    void takeCoHost() {
        goLive();
        acceptCoHost();
        ASSERT_TRUE(waitUntil([&] { return coHostOnTheAir(); }));
        probe.reset();
    }

    /// Switches link-mic on and accepts the viewer, who applies at once.
    void acceptCoHost() {
        click(test::visibleWidget<MPLinkMicBtn>());
        ASSERT_TRUE(waitForText("未开启连麦功能"));
        click(test::visibleWidget<ui::Switch>());
        ASSERT_TRUE(waitForText("已开启连麦功能"));
        ASSERT_TRUE(waitUntil([] {
            const auto* badge = test::visibleWidget<MPLinkMicBtn>();
            return badge && badge->applyUserNum() == 1;
        }));
        // The chat server's credentials may come just after the application; an accept before them is
        // refused as too early.
        ASSERT_TRUE(waitUntil([] { return LMLiveApi::shareInstance().info.has_value(); }));
        click("接受");
    }

    /// Accepts the viewer again, who has applied anew.
    void acceptAgain() {
        ASSERT_TRUE(waitUntil([&] {
            const auto& users = room->applyLinkView()->userList();
            return users.size() == 1 && users.front().status == MPLinkUser::applying;
        }));
        click(test::visibleWidget<MPLinkMicBtn>());
        click("接受");
    }

    /// Ends the live with the co-host in it: the framework lets go of its room as well.
    void stopWithCoHost() {
        stopAndCheck();
        EXPECT_TRUE(waitUntil([&] { return !service.calls("/liveroom/logout").empty(); }));
        EXPECT_TRUE(waitUntil([&] { return viewer.state() == standins::LinkMicViewer::State::gone; }));
    }

    /// What the framework's clients have sent over the link, the first mebibyte of each connection.
    static std::size_t carried(const standins::Relay& link) {
        std::size_t bytes = 0;
        for (std::size_t connection = 0; connection < link.connectionCount(); ++connection) {
            bytes += link.sentByClient(connection).size();
        }
        return bytes;
    }

    /// Takes the co-host in, faults the link for a while and lifts the fault: the framework goes on over
    /// the link, the co-host stays on the air, and the stop ends both.
    void weather(standins::Relay& link) {
        takeCoHost();
        const std::size_t connections = link.connectionCount();
        ASSERT_GT(connections, 0U) << "the link is not in the framework's way";
        apply(link, GetParam());
        test::runFor(2s);
        EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still during the fault";
        lift(link);
        const std::size_t before = carried(link);
        // Up to the next heartbeat or reconnection, at about six times real time: faster, and the framework
        // would find too few bytes in its streams' periods and start them anew.
        EXPECT_TRUE(test::advanceUntil([&] { return carried(link) > before; }, 500ms, 100ms))
            << "the framework's traffic on the link again";
        if (GetParam() == Fault::cut) {
            EXPECT_GT(link.connectionCount(), connections) << "connected again";
        }
        EXPECT_TRUE(waitUntil([&] { return coHostOnTheAir(); }));
        EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the mix at the live's address";
        stopWithCoHost();
    }

    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = test::scratchFolder() / "media", .name = "media"}};
    /// The framework takes its service's address once a process: the link keeps its port from test to test.
    static inline int keptServicePort = 0;
    standins::Relay serviceLink{service.http().port(), keptServicePort};
    standins::Relay pushLink{rooms.push().port()};
    standins::Relay mediaLink{media.port()};
    standins::StreamService streams{
        service, media, {.rtmpUrl = "rtmp://127.0.0.1:" + std::to_string(mediaLink.port()) + "/live"}};
    standins::LinkMic linkMic{chatServer,
                              {std::to_string(standins::FrameworkService::sampleAppId),
                               standins::FrameworkService::sampleAppSign()}};
    standins::LinkMicViewer viewer{linkMic, rooms, streams, media, {}};
};

TEST_P(BadNetworkWithCoHost, AtTheFrameworksServiceTheLinkMicHolds) {
    weather(serviceLink);
}

TEST_P(BadNetworkWithCoHost, AtThePushChannelTheRoomComesBack) {
    weather(pushLink);
}

TEST_P(BadNetworkWithCoHost, AtTheMediaServerTheStreamsComeBack) {
    weather(mediaLink);
}

// Shorter faults than those of the solo live: moving the clock by minutes would start the framework's streams
// anew, which measures them in periods of its clock (six seconds on it without media restart a play).
TEST_P(BadNetworkWithCoHost, AtTheChatTheClientStaysOrLogsInAgainAndTheCoHostStaysOrComesBack) {
    takeCoHost();
    const std::size_t connections = chatLink.connectionCount();
    apply(chatLink, GetParam());
    test::runFor(2s);
    EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still during the fault";
    lift(chatLink);
    if (GetParam() == Fault::cut) {
        // The next server of the list, after the client's pause.
        ASSERT_TRUE(waitUntil([&] { return client.connectState() != BarrageState::loggedIn; }));
        test::advance(5100ms);
        EXPECT_TRUE(waitUntil([&] { return chatLink.connectionCount() > connections; }));
    }
    ASSERT_TRUE(waitUntil([&] { return client.connectState() == BarrageState::loggedIn; }));
    EXPECT_FALSE(isShowing("连接弹幕服务器失败"));
    if (viewer.state() != standins::LinkMicViewer::State::publishing) {
        // The chat server ended link-mic when the host left it. The room's new log-in switches it on again,
        // the viewer applies anew, and the host takes them in once more: the tile plays again.
        acceptAgain();
    }
    EXPECT_TRUE(waitUntil([&] { return coHostOnTheAir(); }));
    EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the mix at the live's address";
    EXPECT_EQ(service.calls("/liveroom/login").size(), 1U) << "the framework stayed in its room";
    stopWithCoHost();
}

// The link-mic needs nothing of the platform; its stop does, and must not wait for it.
TEST_P(BadNetworkWithCoHost, AtThePlatformTheLinkMicHoldsAndTheStopStillEndsIt) {
    goLive();
    apply(apiLink, GetParam());
    acceptCoHost();
    ASSERT_TRUE(waitUntil([&] { return coHostOnTheAir(); }));
    EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the mix at the live's address";
    const std::size_t stops = requestCount(stopLivePath);
    click("ic_live_close");
    click("确定");
    test::advance(600ms);
    EXPECT_TRUE(isShowing("直播时长")) << "the summary does not wait for the platform";
    EXPECT_FALSE(room->session().uploading());
    EXPECT_TRUE(waitUntil([&] { return !service.calls("/liveroom/logout").empty(); }));
    EXPECT_TRUE(waitUntil([&] { return viewer.state() == standins::LinkMicViewer::State::gone; }));
    lift(apiLink);
    test::awaitRequest(api.server(), stopLivePath, stops + 1);
    EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still";
}

// The ingest faults before the camera changes hands, so that the kit's link is stuck while the framework
// takes over; with a stall its write blocks once the buffers are full.
TEST_P(BadNetworkWithCoHost, AtTheIngestTheMixTakesOverFromAStuckKit) {
    goLive();
    apply(network, GetParam());
    test::runFor(3s);
    acceptCoHost();
    // The framework's publish stops the kit, whatever its link is doing.
    ASSERT_TRUE(waitUntil([&] { return !chatServer.received("lmevent").empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !room->session().uploading(); }));
    EXPECT_LE(probe.longestWait(), answerWithin) << "the main thread stood still while the kit stopped";
    lift(network);
    EXPECT_TRUE(waitUntil([&] { return coHostOnTheAir(); }));
    EXPECT_TRUE(awaitPictureAfter(Clock::now())) << "the mix at the live's address";
    stopWithCoHost();
}

TEST_P(BadNetworkWithCoHost, AtTheIngestAStopDuringTheHandOverEndsTheLive) {
    goLive();
    apply(network, GetParam());
    test::runFor(3s);
    // The framework's publish waits, so the kit still holds its stuck link when the host stops.
    service.http().script("/anchor/login", {.hold = true});
    acceptCoHost();
    ASSERT_TRUE(waitUntil([&] {
        return !service.calls("/liveroom/login").empty() && !service.http().requests("/anchor/login").empty();
    }));
    ASSERT_TRUE(waitUntil([&] { return !room->session().running(); }));
    stopAndCheck();
    service.http().heal();
    EXPECT_TRUE(waitUntil([&] { return !service.calls("/liveroom/logout").empty(); }));
    lift(network);
}

INSTANTIATE_TEST_SUITE_P(LinkMic, BadNetworkWithCoHost,
                         testing::Values(Fault::cut, Fault::stall, Fault::throttle), nameOf);

INSTANTIATE_TEST_SUITE_P(Solo, BadNetwork, testing::Values(Fault::cut, Fault::stall, Fault::throttle),
                         nameOf);

}  // namespace
}  // namespace kx
