// Link-mic's machine driven through a whole camera room: each row brings the room into a state by the events
// that lead there, sends one event, and checks the state that follows and what reached the chat server and
// the framework's service. The requests that would answer with the next event are held, so that a row sees
// its own steps and no more.
#include <QByteArray>
#include <algorithm>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "platform/capture/Camera.h"
#include "platform/core/MainQueue.h"
#include "platform/gl/GlContext.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/Sandbox.h"

namespace kx {
namespace {

using nlohmann::json;
using test::waitUntil;
using State = LinkMicState;
using Event = LinkMicEvent;

constexpr auto channel = "c77";
constexpr auto refusalMark = "时不处理";

/// How a row brings the room into its state.
enum class Route {
    off,                   ///< Link-mic not offered at the chat log-in.
    open,                  ///< Offered; credentials and one applicant.
    handingOver,           ///< Accepted; the framework's room login is held.
    inFrameworkRoom,       ///< Logged in; the publish is held.
    mixing,                ///< Published; the platform gets the mix.
    givingBack,            ///< The login was refused; the camera is on its way back to the push kit.
    returningToHandOver,   ///< An accept while the camera goes back, so that its return meets a hand-over.
    endedFromOpen,         ///< Stopped before any accept.
    endedWhileGivingBack,  ///< Stopped while the camera goes back.
};

/// What went out after the event: chat frames as "cmdid key", in order; the framework's calls, sorted.
struct Out {
    std::vector<std::string> chat;
    std::vector<std::string> framework;

    bool operator==(const Out&) const = default;
};

void PrintTo(const Out& out, std::ostream* os) {
    *os << "chat " << testing::PrintToString(out.chat) << ", framework "
        << testing::PrintToString(out.framework);
}

struct Row {
    Route route;
    State from;
    Event event;
    std::optional<State> next;  ///< Empty for an event that the state refuses.
    Out out;
    /// Refusals of what the room itself delivers afterwards, such as a camera that comes back after the stop.
    std::size_t laterRefusals = 0;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << nameOf(row.from) << " / " << nameOf(row.event);
}

const std::vector<std::string> watchedChat{"lmswitch", "lminfo", "lmresp", "lmignore", "lmevent"};
const std::vector<std::string> watchedPaths{"/liveroom/login", "/liveroom/logout", "/anchor/login",
                                            "/anchor/logout",  "/mix/start",       "/mix/stop"};

std::string chatKey(const json& command) {
    const std::string cmdid = command.at("cmdid");
    for (const char* field : {"status", "ack", "ignore", "event"}) {
        if (const auto value = command.find(field); value != command.end()) {
            return cmdid + ' ' + (value->is_string() ? value->get<std::string>() : value->dump());
        }
    }
    return cmdid;
}

std::filesystem::path folderFor(const std::string& name) {
    const auto folder = test::scratchFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

class LinkMicMachine : public test::RoomTest, public testing::WithParamInterface<Row> {
protected:
    LinkMicMachine() {
        // The engine ends after its instance, so a short test could exit while it loads the GL driver.
        EXPECT_TRUE(platform::GlContext::create());
        test::applySettings(service.settingsOverlay());
        global.useLinkMic = true;
        global.roomInfo->anchorAttr->hots->level = 15;
        LMLiveApi::shareInstance().serviceStatus = 2;
    }

    void goLive() {
        const std::size_t switches = chatServer.received("lmswitch").size();
        obtainGrant();
        room = new MPLiveController(false);
        home->present(room);
        test::settleUi();
        awaitFrame("lmswitch", switches + 1);
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
        chatServer.broadcast(standins::demo::roomId, {{"cmdid", "lminfo"},
                                                      {"appid", "7"},
                                                      {"key", sampleKey()},
                                                      {"roomid", "77"},
                                                      {"channelid", channel},
                                                      {"streamid", "1001"}});
        ASSERT_TRUE(waitUntil([] { return LMLiveApi::shareInstance().info.has_value(); }));
        chatServer.broadcast(standins::demo::roomId,
                             {{"cmdid", "lmlist"},
                              {"list", json::array({{{"userid", 2002}, {"nickname", "F"}, {"status", 0}}})}});
        ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->applyUserNum() == 1; }));
    }

    static std::string sampleKey() {
        const std::string sign = standins::FrameworkService::sampleAppSign();
        return QByteArray(sign.data(), static_cast<qsizetype>(sign.size())).toBase64().toStdString();
    }

    void accept() { room->allowUser(nullptr, MPLinkUser{.userid = 2002, .nickname = "F"}); }

    void hold(const char* path, bool refuse = false) {
        standins::HttpFault fault{.hold = true};
        if (refuse) {
            fault.reply = standins::HttpReply{.status = 500};
        }
        service.http().script(path, fault);
    }

    std::size_t requests(const char* path) { return service.http().requests(path).size(); }

    /// Accepted, with the room login held until the test lets it go.
    void handOver(bool refuseLogin) {
        hold("/liveroom/login", refuseLogin);
        const std::size_t logins = requests("/liveroom/login");
        const std::size_t acks = chatServer.received("lmresp").size();
        accept();
        ASSERT_TRUE(
            waitUntil([&] { return !room->session().running() && requests("/liveroom/login") > logins; }));
        awaitFrame("lmresp", acks + 1);
    }

    /// Whether the room came to give the camera back, seen before the camera's return is handled: one batch
    /// of the main queue at a time, without the widgets' events, so that the return, which the camera's queue
    /// posts meanwhile, waits for the next batch.
    bool awaitGivingBack() {
        const auto deadline = std::chrono::steady_clock::now() + test::patience;
        while (room->linkMicState() != State::givingBack && std::chrono::steady_clock::now() < deadline) {
            if (!platform::mainQueue().runPending()) {
                std::this_thread::yield();
            }
        }
        return room->linkMicState() == State::givingBack;
    }

    /// Returns as soon as the refused login has moved the room, before the camera's return is handled.
    void giveBack() {
        handOver(true);
        service.http().release();
        ASSERT_TRUE(awaitGivingBack()) << nameOf(room->linkMicState());
    }

    void reach(Route route, Event event) {
        if (route == Route::off) {
            global.useLinkMic = false;
        }
        goLive();
        switch (route) {
        case Route::off:
        case Route::open: break;
        case Route::handingOver: handOver(event == Event::loginRefused); break;
        case Route::inFrameworkRoom:
            hold("/anchor/login", event == Event::publishFailed);
            accept();
            ASSERT_TRUE(waitUntil([&] { return requests("/anchor/login") == 1; }));
            awaitFrame("lmignore");
            break;
        case Route::mixing:
            accept();
            ASSERT_TRUE(waitUntil([&] {
                return !chatServer.received("lmevent").empty() && !room->session().uploading() &&
                       requests("/mix/start") > 0;
            }));
            break;
        case Route::givingBack: giveBack(); break;
        // The camera's return may come while the room's last move is awaited, so its refusal is counted from
        // before that move; it sends nothing.
        case Route::returningToHandOver:
            giveBack();
            refusalsBeforeReturn = refusals();
            handOver(false);
            break;
        case Route::endedFromOpen: stop(); break;
        case Route::endedWhileGivingBack:
            giveBack();
            refusalsBeforeReturn = refusals();
            stop();
            break;
        }
    }

    void stop() {
        const std::size_t switches = chatServer.received("lmswitch").size();
        room->stopLive();
        awaitFrame("lmswitch", switches + 1);
    }

    /// What the room itself delivers (a login's or a publish's answer, the camera's return) is let go or
    /// awaited; the rest is sent as the chat client, the framework or the host would.
    void send(Event event) {
        switch (event) {
        case Event::switchOpened:
        case Event::switchClosed:
            global.useLinkMic = event == Event::switchOpened;
            room->didLoginBarrageServer({});
            break;
        case Event::accepted:
            hold("/liveroom/login");
            accept();
            break;
        case Event::loginSucceeded:
        case Event::loginRefused:
            hold("/anchor/login");
            service.http().release();
            break;
        case Event::published:
        case Event::publishFailed:
            if (GetParam().route == Route::inFrameworkRoom) {
                service.http().release();
            } else {
                room->onPublishStateUpdate(event == Event::published ? 0 : 1, "1001");
            }
            break;
        case Event::cameraReturned: break;
        case Event::stopped: room->stopLive(); break;
        }
    }

    std::size_t refusals() const { return linesWith(refusalMark); }

    std::size_t linesWith(std::string_view mark) const {
        const std::string text = console.text();
        std::size_t count = 0;
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
            ++count;
        }
        return count;
    }

    struct Mark {
        std::size_t frames = 0;
        std::map<std::string, std::size_t> calls;
    };

    Mark mark() {
        Mark now{.frames = chatServer.received().size()};
        for (const std::string& path : watchedPaths) {
            now.calls[path] = service.http().requests(path).size();
        }
        return now;
    }

    Out since(const Mark& before) {
        Out out;
        const auto frames = chatServer.received();
        for (std::size_t index = before.frames; index < frames.size(); ++index) {
            const json& command = frames[index].command;
            if (std::ranges::find(watchedChat, command.value("cmdid", "")) != watchedChat.end()) {
                out.chat.push_back(chatKey(command));
            }
        }
        for (const std::string& path : watchedPaths) {
            for (std::size_t count = service.http().requests(path).size(); count > before.calls.at(path);
                 --count) {
                out.framework.push_back(path);
            }
        }
        return out;
    }

    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = folderFor("media")}};
    standins::StreamService streams{service, media, {}};
    QPointer<MPLiveController> room;
    std::optional<std::size_t> refusalsBeforeReturn;
};

TEST_P(LinkMicMachine, MovesAndSendsAsTheTableSays) {
    const Row& row = GetParam();
    reach(row.route, row.event);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(room->linkMicState(), row.from);
    if (row.route != Route::givingBack) {
        test::settle();
    }
    const Mark before = mark();
    const std::size_t refusedBefore = refusalsBeforeReturn.value_or(refusals());
    const bool isSynchronous = row.event != Event::loginSucceeded && row.event != Event::loginRefused &&
                               row.event != Event::cameraReturned &&
                               !(row.route == Route::inFrameworkRoom &&
                                 (row.event == Event::published || row.event == Event::publishFailed));
    send(row.event);
    if (row.next) {
        if (isSynchronous) {
            // Checked before anything else runs: a camera still on its way back moves the room on afterwards.
            EXPECT_EQ(room->linkMicState(), *row.next);
        } else if (*row.next == State::givingBack) {
            // A camera that the framework never took comes back at once: the move is seen before it.
            EXPECT_TRUE(awaitGivingBack()) << nameOf(room->linkMicState());
        } else {
            EXPECT_TRUE(waitUntil([&] { return room->linkMicState() == *row.next; }))
                << nameOf(room->linkMicState());
        }
    } else {
        // As above: a camera on its way back moves the room on once the main queue runs.
        if (isSynchronous) {
            EXPECT_EQ(room->linkMicState(), row.from);
        }
        ASSERT_TRUE(waitUntil([&] { return refusals() > refusedBefore; }));
        if (!isSynchronous) {
            EXPECT_EQ(room->linkMicState(), row.from);
        }
        const std::string line = std::string("连麦: ") + std::string(nameOf(row.from)) + " " + refusalMark +
                                 " " + std::string(nameOf(row.event));
        EXPECT_THAT(console.text(), testing::HasSubstr(line));
    }
    EXPECT_TRUE(waitUntil([&] {
        const Out out = since(before);
        return out.chat.size() >= row.out.chat.size() && out.framework.size() >= row.out.framework.size();
    }));
    const std::size_t refusedAfter = refusedBefore + (row.next ? 0 : 1) + row.laterRefusals;
    EXPECT_TRUE(waitUntil([&] { return refusals() >= refusedAfter; }));
    test::settle();
    Out out = since(before);
    std::ranges::sort(out.framework);
    EXPECT_EQ(out, row.out);
    EXPECT_EQ(refusals(), refusedAfter);
    // A camera on its way back is let arrive, rather than meet the room's and the process's end.
    EXPECT_TRUE(waitUntil([&] { return room->linkMicState() != State::givingBack; }));
    service.http().heal();
}

// The give-back's end, when it waits for a camera that the test holds: the framework never had it, since the
// kit had let go of it before the accept, and the login is refused.
class LinkMicGiveBack : public LinkMicMachine {
protected:
    void giveBackWhileTheCameraIsHeld() {
        goLive();
        room->session().setRunning(false);
        ASSERT_TRUE(held.start(platform::mainQueue(), [](const platform::VideoSample&) {}));
        hold("/liveroom/login", true);
        accept();
        ASSERT_TRUE(waitUntil([&] { return requests("/liveroom/login") > 0; }));
        service.http().release();
        ASSERT_TRUE(waitUntil([&] { return room->linkMicState() == State::givingBack; }));
        test::settle();
        ASSERT_EQ(room->linkMicState(), State::givingBack) << "the camera came back while the test held it";
    }

    platform::Camera held;
};

// The kit's capture started again after the stop, and kept the camera from the next live.
TEST_F(LinkMicGiveBack, AStopMeanwhileLeavesTheKitStoppedAndTheCameraFree) {
    giveBackWhileTheCameraIsHeld();
    ASSERT_FALSE(HasFatalFailure());
    stop();
    held.stop();
    ASSERT_TRUE(waitUntil([&] { return refusals() == 1; }));
    EXPECT_THAT(console.text(), testing::HasSubstr("连麦: ended 时不处理 camera returned"));
    test::settle();
    EXPECT_FALSE(room->session().running());
    EXPECT_TRUE(isCameraFree());
}

// The room's end ends the wait, and the camera's queue with it: the wait went on after the room, on a queue
// that nothing drained, and then started the capture of a room that had gone.
TEST_F(LinkMicGiveBack, TheRoomsEndEndsTheWaitAndLeavesTheCameraAlone) {
    constexpr auto microphoneStart = "MicrophoneSource: startRunning";
    giveBackWhileTheCameraIsHeld();
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t startsBefore = linesWith(microphoneStart);
    room->closeLiveView();
    ASSERT_TRUE(waitUntil([&] { return !room; }));
    held.stop();
    test::runFor(std::chrono::milliseconds(500));
    EXPECT_EQ(linesWith(microphoneStart), startsBefore);
    EXPECT_TRUE(isCameraFree());
    EXPECT_THAT(console.text(), testing::Not(testing::HasSubstr("摄像头仍被占用")));
}

using LinkMicSwitch = LinkMicMachine;

// The host's switch in the applicant list opens and closes applications as the announcement after the chat
// log-in does; once a co-host has been accepted it leaves the machine where it is.
TEST_F(LinkMicSwitch, TheListsSwitchMovesTheMachineBeforeAnAccept) {
    global.useLinkMic = false;
    goLive();
    ASSERT_EQ(room->linkMicState(), State::off);
    room->applyLinkView()->linkStatusChanged(true);
    EXPECT_EQ(room->linkMicState(), State::openForApplications);
    room->applyLinkView()->linkStatusChanged(false);
    ASSERT_TRUE(test::waitForText("是否关闭连麦功能?"));
    test::click("确定");
    ASSERT_TRUE(waitUntil([&] { return room->linkMicState() == State::off; }));

    room->applyLinkView()->linkStatusChanged(true);
    accept();
    ASSERT_TRUE(waitUntil([&] {
        return !chatServer.received("lmevent").empty() && !room->session().uploading() &&
               requests("/mix/start") > 0;
    }));
    room->applyLinkView()->linkStatusChanged(false);
    ASSERT_TRUE(test::waitForText("是否关闭连麦功能?"));
    test::click("确定");
    EXPECT_EQ(awaitFrame("lmswitch", 5).command["status"], 0);
    EXPECT_EQ(room->linkMicState(), State::mixing);
}

// A co-host accepted from the list while applications were closed: the give-back's end left the live open for
// applications, which the chat server had never been told.
TEST_F(LinkMicSwitch, AGiveBackEndsWhereTheSwitchLeftTheLive) {
    global.useLinkMic = false;
    goLive();
    ASSERT_EQ(room->linkMicState(), State::off);
    giveBack();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return room->linkMicState() != State::givingBack; }));
    EXPECT_EQ(room->linkMicState(), State::off);
}

using enum Route;
const Out nothing{};
const Out switchedOn{{"lmswitch 1", "lminfo"}, {}};
const Out switchedOff{{"lmswitch 0"}, {}};
const Out answered{{"lmresp 1"}, {}};
const Out handedOver{{"lmresp 1"}, {"/liveroom/login"}};
const Out ended{{"lmswitch 0"}, {}};

// Rows that no room can reach are left out: a login's answer comes only while one is asked for, which is
// while handing over (a stop lets go of the framework's room, and the login is never answered); a publish's
// only once the framework has had a delegate, that is from the first accept on (one that it handed on just
// before the give-back or the stop cleared the delegate still arrives after them); the camera's return only
// after a give-back; a log-in after the stop announces the switch off; and a live stops once.
const Row rows[] = {
    {off, State::off, Event::switchOpened, State::openForApplications, switchedOn},
    {off, State::off, Event::switchClosed, State::off, switchedOff},
    {off, State::off, Event::accepted, State::handingOver, handedOver},
    {off, State::off, Event::stopped, State::ended, ended},

    {open, State::openForApplications, Event::switchOpened, State::openForApplications, switchedOn},
    {open, State::openForApplications, Event::switchClosed, State::off, switchedOff},
    {open, State::openForApplications, Event::accepted, State::handingOver, handedOver},
    {open, State::openForApplications, Event::stopped, State::ended, ended},

    {handingOver, State::handingOver, Event::switchOpened, State::handingOver, switchedOn},
    {handingOver, State::handingOver, Event::switchClosed, State::handingOver, switchedOff},
    {handingOver, State::handingOver, Event::accepted, State::handingOver, answered},
    {handingOver,
     State::handingOver,
     Event::loginSucceeded,
     State::inFrameworkRoom,
     {{"lmignore 1"}, {"/anchor/login"}}},
    // The framework has no room to leave.
    {handingOver, State::handingOver, Event::loginRefused, State::givingBack, nothing},
    {handingOver, State::handingOver, Event::published, std::nullopt, nothing},
    {handingOver, State::handingOver, Event::publishFailed, std::nullopt, nothing},
    {returningToHandOver, State::handingOver, Event::cameraReturned, std::nullopt, nothing},
    {handingOver, State::handingOver, Event::stopped, State::ended, {{"lmswitch 0"}, {"/liveroom/logout"}}},

    {inFrameworkRoom, State::inFrameworkRoom, Event::switchOpened, State::inFrameworkRoom, switchedOn},
    {inFrameworkRoom, State::inFrameworkRoom, Event::switchClosed, State::inFrameworkRoom, switchedOff},
    {inFrameworkRoom, State::inFrameworkRoom, Event::accepted, State::inFrameworkRoom, answered},
    {inFrameworkRoom,
     State::inFrameworkRoom,
     Event::published,
     State::mixing,
     {{"lmignore 0", "lmevent startlive"}, {"/mix/start"}}},
    {inFrameworkRoom,
     State::inFrameworkRoom,
     Event::publishFailed,
     State::givingBack,
     {{"lmevent stoplive"}, {"/liveroom/logout"}}},
    {inFrameworkRoom,
     State::inFrameworkRoom,
     Event::stopped,
     State::ended,
     {{"lmswitch 0"}, {"/anchor/logout", "/liveroom/logout"}}},

    {mixing, State::mixing, Event::switchOpened, State::mixing, switchedOn},
    {mixing, State::mixing, Event::switchClosed, State::mixing, switchedOff},
    {mixing, State::mixing, Event::accepted, State::mixing, answered},
    {mixing, State::mixing, Event::published, State::mixing, {{"lmignore 0", "lmevent startlive"}, {}}},
    {mixing, State::mixing, Event::publishFailed, State::mixing, {{"lmevent stoplive"}, {}}},
    {mixing,
     State::mixing,
     Event::stopped,
     State::ended,
     {{"lmswitch 0"}, {"/anchor/logout", "/liveroom/logout", "/mix/stop"}}},

    {givingBack, State::givingBack, Event::switchOpened, State::givingBack, switchedOn},
    {givingBack, State::givingBack, Event::switchClosed, State::givingBack, switchedOff},
    // The camera's return, which was on its way, then meets a hand-over or the stop.
    {givingBack, State::givingBack, Event::accepted, State::handingOver, handedOver, 1},
    {givingBack, State::givingBack, Event::cameraReturned, State::openForApplications, nothing},
    {givingBack, State::givingBack, Event::published, std::nullopt, nothing},
    {givingBack, State::givingBack, Event::publishFailed, std::nullopt, nothing},
    {givingBack, State::givingBack, Event::stopped, State::ended, ended, 1},

    // The chat log-in announces the switch whatever the machine does with it.
    {endedFromOpen, State::ended, Event::switchClosed, std::nullopt, switchedOff},
    {endedFromOpen, State::ended, Event::accepted, std::nullopt, nothing},
    {endedFromOpen, State::ended, Event::published, std::nullopt, nothing},
    {endedFromOpen, State::ended, Event::publishFailed, std::nullopt, nothing},
    {endedWhileGivingBack, State::ended, Event::cameraReturned, std::nullopt, nothing},
};

std::string rowName(const testing::TestParamInfo<Row>& info) {
    std::string name = std::string(nameOf(info.param.from)) + "_" + std::string(nameOf(info.param.event));
    std::ranges::replace(name, ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryReachableRow, LinkMicMachine, testing::ValuesIn(rows), rowName);

}  // namespace
}  // namespace kx
