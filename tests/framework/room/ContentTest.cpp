#include "framework/room/RoomStreamList.h"
#include "framework/xplatform/common/Format.h"
#include "tests/framework/room/RoomFixture.h"

namespace KELU::ROOM {
namespace {

using testing::EndsWith;
using enum KeluStreamUpdateType;

struct ContentTest : RoomFixture {
    void SetUp() override {
        host.room->SetRoomConfig(true, true);
        ASSERT_EQ(host.login(), "LoginRoom 0 r1 []");
        ASSERT_EQ(guest.login("r1", KeluRoomRole::audience), "LoginRoom 0 r1 []");
    }

    static void expectReports(Client& client, std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            EXPECT_EQ(client.next(), line);
        }
    }
    void replyWithMessage(const char* path, const json& message) {
        replyOnce(path, json{{"data", {{"room_id", "r1"}, {"push_message", message.dump()}}}}.dump());
    }

    Client guest{"u7"};
    std::array<char, 148> requestId{};
    const std::string tooLong = std::string(512, 'x');
};

json streamEntry(const std::string& user, const std::string& stream, const std::string& extra = "") {
    return {{"id_name", user}, {"stream_id", stream}, {"extra_info", extra}};
}

TEST_F(ContentTest, AnnouncedStreamsReachTheOthersAndKeepTheSequenceInStep) {
    host.room->UpdateStreamInfo(added, "s1", nullptr);
    EXPECT_EQ(host.next(), "SendStreamUpdateInfo 0 r1 1");
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [s1] r1");
    guest.room->UpdateStreamInfo(added, "s7", "tall");
    EXPECT_EQ(guest.next(), "SendStreamUpdateInfo 0 r1 1");
    EXPECT_EQ(host.next(), "RecvStreamUpdated 2001 [s7=tall] r1");
    host.room->UpdateStreamInfo(deleted, "s1", "");
    EXPECT_EQ(host.next(), "SendStreamUpdateInfo 0 r1 2");
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2002 [s1] r1");
    guest.room->UpdateStreamExtraInfo("s7", nullptr);
    EXPECT_EQ(guest.next(), "SendStreamExtraInfo 0 r1 2");
    EXPECT_EQ(host.next(), "RecvStreamInfoUpdated [s7] r1");
    host.room->UpdateStreamInfo(deleted, "s7", "");
    EXPECT_EQ(host.next(), "SendStreamUpdateInfo 1050579 r1 3");
    host.room->GetCurrentStreamList();
    EXPECT_EQ(host.next(), "GetCurrentStreamList 0 [s7] r1");

    auto calls = service.calls("/liveroom/stream");
    ASSERT_EQ(calls.size(), 5U) << "no list was fetched";
    EXPECT_EQ(calls[0].body["push_message"], R"({"stream_id":"s1"})");
    EXPECT_EQ(calls[3].body["push_message"], R"({"stream_id":"s7","extra_info":""})");
}

TEST_F(ContentTest, AGapInTheStreamSequenceIsHealedFromTheWholeList) {
    const json entries = {streamEntry("u8", "gone"), streamEntry("u8", ""), streamEntry(tooLong, "s"),
                          streamEntry("u9", "kept", tooLong)};
    pushTo(guest, 12001, {{"stream_seq", 2}, {"stream_info", entries}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [gone,kept] r1");

    const json gap = {{"stream_seq", 5}, {"stream_info", {streamEntry("u8", "x"), streamEntry("u8", "y")}}};
    std::size_t failures = 0;
    for (const char* unreadable : {"", "<html>", R"({"code":0,"data":{}})"}) {
        replyOnce("/liveroom/stream", unreadable);
        pushTo(guest, 12001, gap);
        ASSERT_TRUE(logged("[OnGetCurrentStreamList] errorCode", ++failures));
    }
    expectNoReport(guest);

    replyWithMessage(
        "/liveroom/stream",
        {{"stream_seq", 9},
         {"stream_info",
          {streamEntry("u9", "kept", "new"), streamEntry("u7", "mine"), streamEntry("u8", "x")}}});
    pushTo(guest, 12001, gap);
    expectReports(guest, {"RecvStreamUpdated 2001 [x] r1", "RecvStreamUpdated 2002 [gone] r1",
                          "RecvStreamInfoUpdated [kept=new] r1"});
    pushTo(guest, 12002, {{"stream_seq", 11}, {"stream_info", gap["stream_info"]}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2002 [x,y] r1");
}

// Each added stream is looked up by its id, and a room keeps no more than its bound: the first streams stay.
TEST_F(ContentTest, APushOfMoreStreamsThanARoomHoldsKeepsTheFirstAndSaysSoOnce) {
    constexpr std::size_t pushed = 50000;
    const auto streams = [](std::size_t first, std::size_t count) {
        json entries = json::array();
        for (std::size_t index = first; index < first + count; ++index) {
            entries.push_back(streamEntry("u8", "s" + std::to_string(index)));
        }
        return entries;
    };
    const auto names = [](std::size_t first, std::size_t count) {
        std::string text;
        for (std::size_t index = first; index < first + count; ++index) {
            text += (text.empty() ? "s" : ",s") + std::to_string(index);
        }
        return text;
    };
    constexpr std::size_t bound = RoomStreamList::maxStreams;
    pushTo(guest, 12001, {{"stream_seq", pushed}, {"stream_info", streams(0, pushed)}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [" + names(0, bound) + "] r1");
    pushTo(guest, 12001, {{"stream_seq", 2 * pushed}, {"stream_info", streams(pushed, pushed)}});
    expectNoReport(guest);
    EXPECT_TRUE(logged(kelu::format("holds %u streams at most, dropped %u", bound, pushed - bound)));
    EXPECT_TRUE(logged(kelu::format("holds %u streams at most, dropped %u", bound, pushed)));

    // A deletion makes room again, and the list keeps its order.
    const json gone = {streamEntry("u8", "s0"), streamEntry("u8", "s500"), streamEntry("u8", "unknown")};
    pushTo(guest, 12002, {{"stream_seq", 2 * pushed + 3}, {"stream_info", gone}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2002 [s0,s500,unknown] r1");
    pushTo(guest, 12003,
           {{"stream_seq", 2 * pushed + 4}, {"stream_info", {streamEntry("u8", "s999", "on")}}});
    EXPECT_EQ(guest.next(), "RecvStreamInfoUpdated [s999=on] r1");
    pushTo(guest, 12001, {{"stream_seq", 2 * pushed + 6}, {"stream_info", streams(7, 3)}});
    expectNoReport(guest);
    pushTo(guest, 12001, {{"stream_seq", 2 * pushed + 9}, {"stream_info", streams(2000, 3)}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [s2000,s2001] r1");
    guest.room->GetCurrentStreamList();
    EXPECT_EQ(guest.next(), "GetCurrentStreamList 0 [" + names(1, 499) + ',' + names(501, 498) +
                                ",s999=on,s2000,s2001] r1");
}

// A whole list beyond the bound keeps the streams that the receiver knows, wherever the service lists them.
TEST_F(ContentTest, AFetchedListBeyondTheBoundKeepsTheKnownStreams) {
    pushTo(guest, 12001, {{"stream_seq", 1}, {"stream_info", {streamEntry("u8", "known")}}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [known] r1");
    constexpr std::size_t bound = RoomStreamList::maxStreams;
    json entries = json::array();
    std::string added;
    for (std::size_t index = 0; index < bound; ++index) {
        entries.push_back(streamEntry("u9", "n" + std::to_string(index)));
        if (index + 1 < bound) {
            added += (added.empty() ? "n" : ",n") + std::to_string(index);
        }
    }
    entries.push_back(streamEntry("u8", "known"));
    entries.push_back(streamEntry("u7", "mine"));
    replyWithMessage("/liveroom/stream", {{"stream_seq", 9}, {"stream_info", entries}});
    pushTo(guest, 12001, {{"stream_seq", 5}, {"stream_info", {streamEntry("u8", "x")}}});
    EXPECT_EQ(guest.next(), "RecvStreamUpdated 2001 [" + added + "] r1");
    expectNoReport(guest);
    EXPECT_TRUE(
        logged(kelu::format("[StreamUpdateCallback] a room holds %u streams at most, dropped 1", bound)));
    guest.room->GetCurrentStreamList();
    EXPECT_EQ(guest.next(), "GetCurrentStreamList 0 [" + added + ",known] r1");
}

TEST_F(ContentTest, TheHeartbeatFindsWhatThePushChannelLost) {
    rooms.patchLoginData({{"hb_interval", 100}});
    Client late("u8");
    late.room->SetRoomConfig(true, true);
    late.login("r2");
    late.notesUsers = true;
    late.room->GetUserList();
    EXPECT_EQ(late.next(), "UserUpdate [] r2 1");

    push.setFault(PushFault::dropPushes);
    rooms.publish("r2", {{"u9"}, "s9"});
    late.advance(100ms);
    EXPECT_EQ(late.next(), "RecvStreamUpdated 2001 [s9] r2");
    rooms.join("r2", {"u9"});
    late.advance(100ms);
    EXPECT_EQ(late.next(), "UserUpdate [+u9] r2 1");
}

TEST_F(ContentTest, FetchesAllPagesOfUsersAndMergesWhatIsPushedMeanwhile) {
    // The guest's arrival did not follow the host's sequence, and made it fetch.
    ASSERT_TRUE(logged("[OnGetCurrentUserList] vecUserList"));
    expectNoReport(host);
    host.notesUsers = true;
    for (const char* user : {"u8", "u9", "u10"}) {
        rooms.join("r1", {user});
        EXPECT_EQ(host.next(), kelu::format("UserUpdate [+%s] r1 2", user));
    }
    service.http().clearRequests();
    service.http().script("/liveroom/userlist", {});
    service.http().script("/liveroom/userlist", {.hold = true});
    host.room->GetUserList();
    waitForCalls("/liveroom/userlist", 2);
    const auto change = [](const char* user, int action) {
        return json{{"id_name", user}, {"action", action}};
    };
    pushTo(host, 10001,
           {{"server_user_seq", 8}, {"user_list", {change("u7", 2), change("u8", 1), change("u11", 1)}}});
    expectNoReport(host);
    service.http().release();
    EXPECT_EQ(host.next(), "UserUpdate [+u8,+u9,+u10,+u11] r1 1");
    EXPECT_EQ(service.calls("/liveroom/userlist").at(2).body["user_index"], 4);

    for (int stuck = 0; stuck < 2; ++stuck) {
        replyOnce("/liveroom/userlist",
                  R"({"data":{"room_id":"r1","ret_user_index":3,"server_user_index":9}})");
    }
    host.room->GetUserList();
    EXPECT_EQ(host.next(), "UserUpdate [] r1 1");
}

TEST_F(ContentTest, WithoutUserStateUpdatesOnePageIsAllAndTheTypesSwap) {
    guest.notesUsers = true;
    rooms.join("r1", {"u8"});
    EXPECT_EQ(guest.next(), "UserUpdate [+u8] r1 1");
    guest.room->GetUserList();
    EXPECT_EQ(guest.next(), "UserUpdate [+u8] r1 2");
    guest.room->GetLatestUserList();
    EXPECT_EQ(guest.next(), "UserUpdate [+a1*] r1 2");
    pushTo(guest, 10001,
           {{"user_list", {{{"id_name", tooLong}, {"action", 1}}, {{"id_name", "u8"}, {"action", 2}}}}});
    EXPECT_EQ(guest.next(), "UserUpdate [-u8] r1 1");
}

TEST_F(ContentTest, JoinLiveIsAskedAnsweredOfferedAndEnded) {
    guest.room->RequestJoinLive(requestId);
    EXPECT_STREQ(requestId.data(), "u7-1");
    EXPECT_EQ(guest.next(), "SendRequestJoinLive 0 u7-1 r1");
    EXPECT_EQ(host.next(), "RecvRequestJoinLive u7-1 u7 u7! r1");
    auto request = service.calls("/liveroom/signal").at(0);
    EXPECT_THAT(request.text, testing::HasSubstr(R"("push_subcmd":1001,"dst_ids":[{"id_name":"a1"}],)"));
    EXPECT_EQ(
        request.body["push_message"],
        R"({"request_id":"u7-1","room_id":"r1","from_userid":"u7","from_username":"u7!","to_userid":"a1"})");
    EXPECT_TRUE(waitForFrames(10, 2).at(1).accepted);

    for (const bool accepted : {true, false}) {
        host.room->JoinLiveResult("u7-1", "u7", accepted);
        EXPECT_EQ(host.next(), "SendJoinLiveResult 0 u7-1 r1");
        EXPECT_EQ(guest.next(), kelu::format("RecvJoinLiveResult u7-1 a1 a1! %d r1", accepted));
    }
    EXPECT_FALSE(host.room->InviteJoinLive("u7", std::span(requestId).first(4)));
    EXPECT_STREQ(requestId.data(), "u7-1") << "no room for the terminating zero";
    host.room->InviteJoinLive("u7", requestId);
    EXPECT_EQ(host.next(), "SendInviteJoinLive 0 a1-2 r1");
    EXPECT_EQ(guest.next(), "RecvInviteJoinLive a1-2 a1 a1! r1");
    host.room->EndJoinLive("u7", requestId);
    EXPECT_EQ(host.next(), "SendEndJoinLive 0 a1-3 r1");
    EXPECT_EQ(guest.next(), "RecvEndJoinLive a1-3 a1 a1! r1");

    pushTo(guest, 11001, {{"request_id", "1"}, {"from_userid", "u8"}, {"to_userid", "u7"}});
    pushTo(guest, 11003, {{"request_id", "1"}, {"from_userid", "a1"}, {"to_userid", "u8"}});
    pushTo(guest, 11005, {{"request_id", "1"}});
    pushTo(guest, 11005, {{"from_userid", "a1"}});
    expectNoReport(guest);
}

// Its sender takes an empty buffer for a request that failed, so its peer must never receive it.
TEST_F(ContentTest, ARequestWhoseIdDoesNotFitTheBufferIsNotSent) {
    Client longNamed(std::string(150, 'l'));
    ASSERT_EQ(longNamed.login("r1", KeluRoomRole::audience), "LoginRoom 0 r1 []");
    const char* const toHost[] = {"a1"};
    EXPECT_FALSE(longNamed.room->RequestJoinLive(requestId));
    EXPECT_FALSE(longNamed.room->InviteJoinLive("a1", requestId));
    EXPECT_FALSE(longNamed.room->EndJoinLive("a1", requestId));
    EXPECT_FALSE(longNamed.room->SendCustomCommand(toHost, "lost", requestId));
    EXPECT_EQ(requestId.data(), std::string());
    ASSERT_TRUE(logged("does not fit 148, not sent", 4));

    // The request that follows is the first that the service sees.
    std::array<char, 512> roomy{};
    EXPECT_TRUE(longNamed.room->RequestVideoTalk(toHost, "hi", roomy));
    EXPECT_EQ(longNamed.next(), "SendRequestVideoTalk 0 " + std::string(roomy.data()) + " r1");
    EXPECT_EQ(service.calls("/liveroom/signal").size(), 1U);
}

TEST_F(ContentTest, VideoTalkRidesOnCustomCommands) {
    const char* const toGuest[] = {"", nullptr, "u7"};
    host.room->RequestVideoTalk(toGuest, "hi", requestId);
    EXPECT_EQ(host.next(), "SendRequestVideoTalk 0 a1-1 r1");
    EXPECT_EQ(guest.next(), "RecvRequestVideoTalk a1-1 a1 a1! r1 hi");
    guest.room->RespondVideoTalk("a1-1", "a1", true);
    EXPECT_EQ(guest.next(), "SendRespondVideoTalk 0 a1-1 r1");
    EXPECT_EQ(host.next(), "RecvRespondVideoTalk a1-1 u7 u7! r1 1");
    host.room->CancelVideoTalk("a1-1", toGuest);
    EXPECT_EQ(host.next(), "SendCancelVideoTalk 0 a1-1 r1");
    EXPECT_EQ(guest.next(), "RecvCancelVideoTalk a1-1 a1 a1! r1");

    host.room->SendCustomCommand(toGuest, R"({"command":"ShowGift"})", requestId);
    EXPECT_EQ(host.next(), "SendCustomCommand 0 a1-2 r1");
    EXPECT_EQ(guest.next(), R"(RecvCustomCommand a1-2 a1 a1! r1 {"command":"ShowGift"})");
    host.room->SendCustomCommand({toGuest, 0}, "to nobody", requestId);
    EXPECT_EQ(host.next(), "SendCustomCommand 0 a1-3 r1");
    EXPECT_EQ(service.calls("/liveroom/signal").back().body["dst_ids"], json::array());
    replyOnce("/liveroom/signal", "<html>");
    host.room->SendCustomCommand(toGuest, "lost", requestId);
    EXPECT_EQ(host.next(), "SendCustomCommand -3 a1-4 r1");
}

TEST_F(ContentTest, RoomMessagesArriveAndAGapIsFetchedPageByPage) {
    host.room->SendRoomMessage(40, KeluMessageType{4}, KeluMessageCategory{5}, KeluMessagePriority{3},
                               "你好");
    EXPECT_EQ(host.next(), "SendRoomMessage 0 r1 40 1");
    EXPECT_EQ(guest.next(), "RecvRoomMessage [1:a1:你好:453] r1");

    push.setFault(PushFault::dropPushes);
    for (int count = 0; count < 51; ++count) {
        rooms.say("r1", {"u7"}, "m");
    }
    push.setFault(PushFault::none);
    const json onlyOwn = {{"ret_msg_id", 2},
                          {"server_msg_id", 52},
                          {"msg_data", json::array({{{"id_name", "u7"}, {"msg_content", "m"}}})}};
    pushTo(guest, 13001, onlyOwn);
    EXPECT_THAT(guest.next(),
                testing::AllOf(testing::StartsWith("RecvRoomMessage [2:u7:m"), EndsWith(",51:u7:m:112] r1")));
    EXPECT_EQ(guest.next(), "RecvRoomMessage [52:u7:m:112] r1");

    replyWithMessage("/liveroom/im", {{"ret_msg_id", 1}, {"server_msg_id", 52}});
    pushTo(guest, 13001, onlyOwn);
    EXPECT_EQ(guest.next(), "RecvRoomMessage [] r1");
    guest.room->GetConversationInfo("none");
    EXPECT_EQ(guest.next(), "GetConversationInfo 1050580 r1 none / []")
        << "a page that is stuck ends the chain";
}

TEST_F(ContentTest, AConversationHoldsItsCreatorAndCarriesMessages) {
    const KeluUser members[] = {{"u7", ""}, {"", "nobody"}, {tooLong, ""}};
    host.room->CreateConversation(8, "crew", members);
    EXPECT_EQ(host.next(), "CreateConversation 0 r1 8 c1");
    guest.room->GetConversationInfo("c1");
    EXPECT_EQ(guest.next(), "GetConversationInfo 0 r1 c1 crew/a1 [u7,a1]");
    guest.room->SendConversationMessage(9, "c1", KeluMessageType::text, "hello");
    EXPECT_EQ(guest.next(), "SendConversationMessage 0 r1 c1 9 1");
    EXPECT_EQ(host.next(), "RecvConversationMessage 1:u7:hello c1 r1");
}

TEST_F(ContentTest, RefusedArgumentsAreAnsweredAtOnceAndUseNoNumber) {
    IKeluRoom& room = *host.room;
    const auto say = [&](const char* content) { return room.SendRoomMessage(1, {}, {}, {}, content); };
    EXPECT_FALSE(room.LoginRoom("a1", nullptr, KeluRoomRole::anchor, "r1", ""));
    EXPECT_FALSE(room.InviteJoinLive(nullptr, requestId));
    EXPECT_FALSE(room.SendCustomCommand({}, "", requestId));
    EXPECT_FALSE(room.CreateConversation(1, "crew", {}));
    EXPECT_FALSE(room.SendConversationMessage(1, "c1", {}, nullptr));
    EXPECT_FALSE(say(nullptr));
    EXPECT_FALSE(say(tooLong.c_str()));
    EXPECT_EQ(room.UpdateStreamInfo(KeluStreamUpdateType{2003}, "s1", ""), -1);
    EXPECT_EQ(room.UpdateStreamExtraInfo("", ""), 1);
    EXPECT_TRUE(say(tooLong.c_str() + 1));
    EXPECT_EQ(guest.next(), "RecvRoomMessage [1:a1:" + tooLong.substr(1) + ":000] r1");
}

}  // namespace
}  // namespace KELU::ROOM
