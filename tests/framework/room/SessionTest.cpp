#include <latch>

#include "framework/room/RoomApi.h"
#include "tests/framework/room/RoomFixture.h"

namespace KELU::ROOM {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using SessionTest = RoomFixture;

// Keeps a task busy until it is opened, so that what is posted to it meanwhile waits in line behind.
class TaskGate {
public:
    explicit TaskGate(kelu::CKELUTaskBase& task) {
        runner_.AsyncRun([this] { opened_.wait(); }, &task);
    }
    TaskGate(const TaskGate&) = delete;
    TaskGate& operator=(const TaskGate&) = delete;
    ~TaskGate() { open(); }

    void open() {
        if (!isOpen_) {
            isOpen_ = true;
            opened_.count_down();
        }
    }

private:
    std::latch opened_{1};
    bool isOpen_ = false;
    kelu::CKeluQueueRunner runner_;  // Last, so that its end waits for the job that the gate let go.
};

constexpr char loginPath[] = "/liveroom/login";

TEST_F(SessionTest, LogsInOverHttpAndReportsOnlyOnceThePushLoginIsAnswered) {
    rooms.publish("r1", {{"a1"}, "mine"});
    rooms.publish("r1", {{"u7"}, "s7", "wide"});
    push.setFault(PushFault::holdLogin);
    host.startLogin();
    waitForFrames(3);
    EXPECT_EQ(host.room->UpdateStreamInfo(KeluStreamUpdateType::added, "early", nullptr), 1);
    EXPECT_EQ(host.next(), "SendStreamUpdateInfo 104 r1 1");
    push.setFault(PushFault::none);
    EXPECT_EQ(host.next(), "LoginRoom 0 r1 [s7=wide]");
    EXPECT_EQ(host.next(), "GetPreviousPublishStream mine r1");
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 [s7=wide]");

    const auto calls = service.calls(loginPath);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_THAT(calls[0].http.body, testing::MatchesRegex(R"(\{"s":"[0-9a-f]+"\})"));
    EXPECT_EQ(calls[0].http.header("content-type"), "application/json; charset=utf-8");
    EXPECT_THAT(calls[0].keys, ElementsAre("signature", "timestamp", "appid", "session_secret", "AppSecret",
                                           "seq", "version", "biz_type", "room_id", "role", "id", "id_name",
                                           "nick_name", "net_type", "term_itype", "config_list"));
    EXPECT_THAT(
        calls[0].text,
        testing::EndsWith(
            R"("version":570491920,"biz_type":0,"room_id":"r1","role":1,"id":0,"id_name":"a1","nick_name":"a1!",)"
            R"("net_type":32,"term_itype":2,"config_list":{"room_create_flag":1,"user_state_flag":0}})"));
    EXPECT_THAT(test::frameworkLog(), Not(HasSubstr(push.issueTicket(appId, "a1").tokenKey)));
}

TEST_F(SessionTest, AnswersEveryFailedLoginAndTakesAnotherAfterIt) {
    const standins::ClosedPort closed;
    const auto ticket = [](const char* ip, int port, const char* key) {
        const json server = {{"push_ip", ip}, {"push_port", port}};
        return json{{"data", {{"token_key", key}, {"push_servers", json::array({server})}}}}.dump();
    };
    const struct {
        std::string body;
        int status;
        int error;
    } replies[] = {
        {R"({"code":5})", 200, 1048581},
        {"", 500, 1000000000 | 500},
        {"", 200, 103},
        {"<html>", 200, 103},
        {ticket("127.0.0.1", 0, "0123456789abcdef"), 200, 103},
        {ticket("127.0.0.1", push.port(), ""), 200, 103},
        {ticket("127.0.0.1", push.port(), "too short"), 200, 101},
        {ticket("no address", 1, "0123456789abcdef"), 200, 101},
        {ticket("127.0.0.1", closed.port(), "0123456789abcdef"), 200, 102},
    };
    for (const auto& [body, status, error] : replies) {
        replyOnce(loginPath, body, status);
        EXPECT_EQ(host.login(), kelu::format("LoginRoom %d r1 []", error)) << body;
    }
    EXPECT_EQ(service.calls(loginPath).size(), std::size(replies)) << "none is repeated";

    rooms.patchLoginData({{"token_key", "somebody else's key"}});
    EXPECT_EQ(host.login(), "LoginRoom 102 r1 []");
    const auto server = [](int port) { return json{{"push_ip", "127.0.0.1"}, {"push_port", port}}; };
    rooms.patchLoginData({{"push_servers", {server(closed.port()), server(push.port())}}});
    for (const auto fault : {PushFault::refuseHandshake, PushFault::shortServerRandom, PushFault::refuseLogin,
                             PushFault::wrongLoginCheck}) {
        push.setFault(fault);
        EXPECT_EQ(host.login(), "LoginRoom 102 r1 []") << static_cast<int>(fault);
    }
    push.setFault(PushFault::none);
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 []");
}

TEST_F(SessionTest, RepeatsACutLoginAndReportsItsAttempts) {
    service.http().script(loginPath, {.times = 2, .cut = true});
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 []");
    const auto calls = service.calls(loginPath);
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[0].body["seq"], calls[2].body["seq"]);

    host.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return !service.statistics("LoginRoomTotal").empty(); }));
    EXPECT_THAT(service.calls("/speed/logs").at(0).http.body, testing::StartsWith("s="));
    auto events = service.statistics("LoginRoomHttp").at(0)["events"];
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0]["event"], "ReqError");
    EXPECT_EQ(events[0]["msg_ext"]["TryCount"], 1);
    EXPECT_EQ(events[1]["msg_ext"]["TryCount"], 2);
}

TEST_F(SessionTest, DropsTheReplyToALoginThatWasOvertaken) {
    service.http().script(loginPath, {.hold = true});
    host.startLogin("slow");
    waitForCalls(loginPath);
    EXPECT_EQ(host.login("r1"), "LoginRoom 0 r1 []");
    service.http().release();
    EXPECT_TRUE(logged("[LoginRoom], rsp seq"));
    expectNoReport(host);
    host.advance(2s);
    EXPECT_TRUE(test::waitUntil([&] { return service.statistics("LoginRoomHttp").size() == 2; }));
}

TEST_F(SessionTest, LogsInAgainWhenTheNetworkReturnsAndReportsWhatChanged) {
    rooms.publish("r1", {{"u7"}, "old"});
    host.core.SetNetType(KELUNetType::wifi);
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 [old]");
    host.core.SetNetType(KELUNetType::wifi);
    host.core.SetNetType(KELUNetType::none);
    EXPECT_EQ(host.next(), "ConnectState 2 0 r1");
    ASSERT_TRUE(test::waitUntil([&] { return !push.isOnline("a1"); }));
    rooms.unpublish("r1", "old");
    rooms.publish("r1", {{"u7"}, "new"});
    rooms.publish("r1", {{"a1"}, "mine"});

    host.core.SetNetType(KELUNetType::mobile4G);
    for (const char* line : {"ConnectState 3 0 r1", "ConnectState 4 0 r1", "RecvStreamUpdated 2001 [new] r1",
                             "RecvStreamUpdated 2002 [old] r1"}) {
        EXPECT_EQ(host.next(), line);
    }
    auto again = service.calls(loginPath).at(1).body;
    EXPECT_EQ(again["net_type"], 5);
    EXPECT_EQ(again["id"], push.issueTicket(appId, "a1").userId);

    replyOnce(loginPath, R"({"code":5})");
    host.core.SetNetType(KELUNetType::wifi);
    EXPECT_EQ(host.next(), "ConnectState 3 0 r1");
    EXPECT_EQ(host.next(), kelu::format("ConnectState 1 %d r1", 0x110005));
}

TEST_F(SessionTest, ACallersLoginIsAnsweredAsSuchWhateverTheNetworkDoes) {
    push.setFault(PushFault::holdLogin);
    host.startLogin();
    waitForFrames(3);
    host.core.SetNetType(KELUNetType::wifi);
    waitForFrames(3, 2);
    push.setFault(PushFault::none);
    EXPECT_EQ(host.next(), "LoginRoom 0 r1 []");

    push.setFault(PushFault::holdLogin);
    host.core.SetNetType(KELUNetType::line);
    EXPECT_EQ(host.next(), "ConnectState 3 0 r1");
    host.startLogin();
    test::drain(host.core.GetMainTask());
    push.setFault(PushFault::none);
    EXPECT_EQ(host.next(), "LoginRoom 0 r1 []");
}

// The service refuses a request older than the user's latest login. So the announcement is served while the
// room's task is held, and its answer reaches the room only after the network change queued before it has
// started the next login.
TEST_F(SessionTest, AnAnnouncementIsAnsweredThoughTheNetworkChangesMeanwhile) {
    host.login();
    service.http().script("/liveroom/stream", {.hold = true});
    host.room->UpdateStreamInfo(KeluStreamUpdateType::added, "s1", nullptr);
    waitForCalls("/liveroom/stream");
    push.setFault(PushFault::holdLogin);
    TaskGate gate(host.core.GetMainTask());
    host.core.SetNetType(KELUNetType::wifi);
    service.http().release();
    ASSERT_TRUE(test::waitUntil([&] { return !rooms.streamIds("r1").empty(); }));
    gate.open();
    EXPECT_EQ(host.next(), "ConnectState 3 0 r1");
    EXPECT_EQ(host.next(), "SendStreamUpdateInfo 0 r1 1");
    push.setFault(PushFault::none);
    EXPECT_EQ(host.next(), "ConnectState 4 0 r1");
}

TEST_F(SessionTest, OnlyFourFailedHeartbeatsInARowLoseTheRoom) {
    rooms.patchLoginData({{"hb_interval", 100}});
    host.login();
    std::size_t beats = 0;
    for (const bool fails : {true, true, true, false, true, true, true, true}) {
        expectNoReport(host);
        if (fails) {
            replyOnce("/liveroom/hb", R"({"code":7})");
        }
        host.advance(100ms);
        ASSERT_TRUE(logged("[HeartBeat] error", ++beats));
    }
    EXPECT_EQ(host.next(), "ConnectState 1 1048583 r1");
    EXPECT_TRUE(waitForFrames(5).at(0).accepted);
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 []");
}

TEST_F(SessionTest, TwoRoomsShareOneChannelUntilTheLastLeaves) {
    Recorder chatReports;
    IKeluRoom* const chat = host.core.CreateInstance();
    chat->SetCallback(&chatReports);
    push.setFault(PushFault::holdLogin);
    host.startLogin();
    waitForFrames(3);
    chat->LoginRoom("a1", "", KeluRoomRole::audience, "chat", "Chat");
    EXPECT_TRUE(logged("is connecting, waiting chat"));
    push.setFault(PushFault::none);
    EXPECT_EQ(host.next(), "LoginRoom 0 r1 []");
    EXPECT_EQ(chatReports.next(), "LoginRoom 0 chat []");

    rooms.say("chat", {"u7"}, "hi");
    EXPECT_EQ(chatReports.next(), "RecvRoomMessage [1:u7:hi:112] chat");
    pushTo(host, 10002, {{"id_name", "u7"}});
    rooms.kick("chat", "a1");
    EXPECT_EQ(chatReports.next(), "KickOut chat");
    expectNoReport(host);

    chat->LoginRoom("a1", "", KeluRoomRole::audience, "chat", "Chat");
    EXPECT_EQ(chatReports.next(), "LoginRoom 0 chat []");
    chat->LogoutRoom();
    EXPECT_EQ(chatReports.next(), "LogoutRoom 0 chat");
    expectNoReport(host);
    EXPECT_TRUE(push.frames(5).empty());

    host.room->LogoutRoom();
    EXPECT_EQ(host.next(), "LogoutRoom 0 r1");
    EXPECT_TRUE(waitForFrames(5).at(0).accepted);
    EXPECT_EQ(push.frames(1).size(), 1U);
    EXPECT_TRUE(
        test::waitUntil([&] { return rooms.userIds("r1").empty() && rooms.userIds("chat").empty(); }));
}

TEST_F(SessionTest, ARoomThatMovedOnAndWasReleasedLeavesNothingBehind) {
    host.login("first");
    EXPECT_EQ(host.login("second"), "LogoutRoom 0 first");
    EXPECT_EQ(host.next(), "LoginRoom 0 second []");
    service.http().script("/liveroom/userlist", {.hold = true});
    host.room->GetUserList();
    waitForCalls("/liveroom/userlist");
    host.core.ReleaseInstance(host.room);
    waitForFrames(5, 2);
    service.http().release();
    host.core.SetNetType(KELUNetType::wifi);
    EXPECT_TRUE(logged("[GetCurrentUserList] error: 0"));
    EXPECT_THAT(test::frameworkLog(), Not(HasSubstr("[HandleNetTypeDidChange]")));
}

TEST_F(SessionTest, AClearedReceiverStaysClearedThoughItsRegistrationWasQueued) {
    Recorder other;
    test::runOn(host.core.GetMainTask(), [&] {
        host.room->SetCallback(&other);
        host.room->SetCallback(nullptr);
    });
    host.room->UpdateStreamExtraInfo("unheard", nullptr);
    host.room->SetCallback(&other);
    host.room->UpdateStreamExtraInfo("heard", nullptr);
    EXPECT_EQ(other.next(), "SendStreamExtraInfo 104  2");
}

TEST_F(SessionTest, TheEntryFunctionsDriveOneCoreThroughSetUpAndTearDown) {
    EXPECT_EQ(CreateInstance(), nullptr);
    EXPECT_FALSE(InitSDK(appId, appSign));
    InitPlatform(nullptr);
    EXPECT_FALSE(InitSDK(appId, appSign.substr(1)));
    SetRoomScene(KeluRoomScene::realTimeVideo);
    for (int round = 0; round < 2; ++round) {
        Recorder reports;
        EXPECT_TRUE(InitSDK(appId, appSign));
        IKeluRoom* const room = CreateInstance();
        room->SetCallback(&reports);
        room->LoginRoom("u42", "", KeluRoomRole::anchor, "r1", "");
        EXPECT_EQ(reports.next(), "LoginRoom 0 r1 []");
        room->SetCallback(nullptr);
        ReleaseInstance(room);
        UninitSDK();
    }
    EXPECT_EQ(service.calls(loginPath).at(1).body["biz_type"], 2);
    waitForFrames(5, 2);
}

TEST(RoomSettingTest, BuildsItsUrlsFromEnvironmentAndScene) {
    Setting setting;
    const auto urls = [&] { return setting.GetBaseUrl() + ' ' + setting.GetReportBaseUrl(); };
    ASSERT_TRUE(setting.Init(1234, std::string(32, 'k')));
    setting.SetRoomScene(KeluRoomScene::realTimeVideo);
    EXPECT_EQ(urls(), "https://room1234-api.kelu.example https://room1234-report.kelu.example");
    setting.SetUseTestEnv(true);
    EXPECT_EQ(urls(), "https://test-room-api.kelu.example http://test-rtv-report.kelu.example");
    setting.SetUserAlphaEnv(true);
    EXPECT_EQ(urls(), "https://alpha-room-api.kelu.example http://test-rtv-report.kelu.example");
}

}  // namespace
}  // namespace KELU::ROOM
