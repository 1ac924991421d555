#include <fstream>
#include <regex>

#include "platform/storage/Folders.h"
#include "tests/framework/liveroom/LiveRoomFixture.h"

namespace {

using namespace std::chrono_literals;
using Room = LiveRoomFixture;
using Streams = const std::vector<KeluStream>&;

TEST_F(Room, LoginNeedsASignatureAndAUserAndBringsTheStreams) {
    // An empty signature yields no instance at all.
    EXPECT_FALSE(KeluLiveRoomApi::initWithAppID(service.sampleAppId, ""));
    create();
    EXPECT_TRUE(is_directory(platform::folders::caches() / "KeluLogs"));
    const auto report = [&](int error, Streams list) {
        reports->add("login", error, list.size(), list.at(0).streamID, list.at(1).userName);
    };
    // No user has been set yet, so both logins are refused on the spot.
    EXPECT_FALSE(api->loginRoom("r1", kKeluAnchor, report));
    EXPECT_FALSE(api->loginChatRoomWithCompletion([](int) {}));

    for (const std::string id : {"a", "b"}) {
        // The name differs from the id ("b!" and "b"), so a mix-up of the two would show in the
        // report.
        rooms.join("r1", {id, id + '!'});
        rooms.publish("r1", {{id, id + '!'}, id + "-stream", ""});
    }
    KeluLiveRoomApi::setUserID("u1", "One");
    EXPECT_TRUE(api->loginRoom("r1", kKeluAnchor, report));
    EXPECT_TRUE(heard("login 0 2 a-stream b!"));
    // The single request belongs to the accepted login; the refused one above never reached the
    // service.
    EXPECT_EQ(service.calls("/liveroom/login").size(), 1U);
}

TEST_F(Room, ALoginBlockMayRetry) {
    // Applies to one request only, so the retry gets the service's normal answer.
    service.http().script("/liveroom/login", {.reply = {{.body = R"({"code":2001})"}}});
    create();
    KeluLiveRoomApi::setUserID("u1", "One");
    api->loginRoom("r1", kKeluAnchor, [&](int first, Streams) {
        // `first` is copied because the outer block has returned by the time this one runs. The
        // line "logins 1 0" means that the first login failed and the second succeeded.
        api->loginRoom("r1", kKeluAnchor,
                       [&, first](int second, Streams) { reports->add("logins", first != 0, second); });
    });
    EXPECT_TRUE(heard("logins 1 0"));
}

TEST_F(Room, MessagesAreLimitedInSizeAndRate) {
    login();
    const auto send = [&](KeluText text) {
        return api->sendRoomMessage(
            text, 1, 1, 2, [&](int error, KeluText room, auto) { reports->add("sent", error, room); });
    };
    // Stops the clock before the first send, so that the 5 second gap can be tested to the
    // millisecond.
    const test::FrozenClock clock;
    EXPECT_FALSE(send(std::string(512, 'x')));
    // Accepted at the same frozen instant as the refusal above, so a refused text does not use up
    // the interval. 511 bytes is the longest text that passes.
    EXPECT_TRUE(send(std::string(511, 'x')));
    ASSERT_TRUE(heard("sent 0 r1"));
    test::advance(4999ms);
    EXPECT_FALSE(send("early"));
    // 4999 + 1 = 5000 ms after the last accepted message. The refused "early" did not start the
    // interval anew.
    test::advance(1ms);
    EXPECT_TRUE(send("in time"));
    EXPECT_TRUE(heard("sent 0 r1", 2));

    rooms.say("r1", {"u2", "Two"}, "hello");
    EXPECT_TRUE(heard("message r1 u2 hello"));
}

TEST_F(Room, AConversationCanBeMadeQueriedAndUsed) {
    login();
    EXPECT_FALSE(api->createConversation("c", {}));
    EXPECT_FALSE(api->createConversation("c", {{std::string(512, 'x'), "Long"}}));
    // The id comes from the service, so the query and the message have to start from within this
    // block.
    api->createConversation("friends", {{"u2", "Two"}}, [&](int, KeluText, KeluText id) {
        api->getConversationInfo(id, [&](int error, KeluText, KeluText, const KeluConversationInfo& info) {
            reports->add("info", error, info.conversationName, info.creatorId, info.members.size());
        });
        api->sendConversationMessage("hi", 1, id, [&](int error, auto...) { reports->add("sent", error); });
    });
    // Two members although one was named: the creator "u1" belongs to the conversation as well.
    EXPECT_TRUE(heard("info 0 friends u1 2"));
    EXPECT_TRUE(heard("sent 0"));
}

TEST_F(Room, TheChatRoomComesAndGoesBesideTheLiveRoom) {
    // Chosen before login() makes the instance, as in the other chat room cases.
    KeluLiveRoomApi::setUseChatRoom(true);
    login();
    ASSERT_TRUE(api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); }));
    ASSERT_TRUE(heard("chat 0"));
    // The chat room is the room "0" on the service, entered beside "r1".
    EXPECT_THAT(rooms.userIds("0"), testing::ElementsAre("u1"));
    // Index 1 is the chat room's login; index 0 was the one for "r1".
    EXPECT_EQ(service.calls("/liveroom/login").at(1).body.at("role"), 2);

    // Two broadcasts in a row both succeed, unlike sendRoomMessage(), which refuses a second text
    // within 5 seconds.
    for (const char* text : {"one", "two"}) {
        api->sendBroadMessage(text, 1, 1, 2, [&](int error, auto) { reports->add("broadcast", error); });
    }
    EXPECT_TRUE(heard("broadcast 0", 2));
    // No talk has this number, and the failure comes through the block.
    api->cancelVideoTalk(12345, [&](int error) { reports->add("cancel", error); });
    EXPECT_TRUE(heard("cancel -1"));

    api->logoutChatRoom();
    EXPECT_TRUE(test::waitUntil([&] { return rooms.userIds("0").empty(); }));
    EXPECT_THAT(rooms.userIds("r1"), testing::ElementsAre("u1"));
}

// The chat room keeps its group chats apart from the live room's conversations.
TEST_F(Room, TheChatRoomsGroupChatIsMadeQueriedUsedAndHeardThere) {
    KeluLiveRoomApi::setUseChatRoom(true);
    login();
    ASSERT_TRUE(api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); }));
    ASSERT_TRUE(heard("chat 0"));
    // Refused without a request: no members, a text of 512 bytes, an empty id.
    EXPECT_FALSE(api->createGroupChat("g", {}));
    EXPECT_FALSE(api->sendGroupChatMessage(std::string(512, 'x'), 1, "c1"));
    EXPECT_FALSE(api->getGroupChatInfo("", [](auto...) {}));

    api->createGroupChat("friends", {{"u2", "Two"}}, [&](int error, KeluText id) {
        reports->add("made", error, id);
        api->getGroupChatInfo(id, [&](int error, KeluText id, const KeluConversationInfo& info) {
            reports->add("info", error, id, info.conversationName, info.creatorId, info.members.size());
        });
        api->sendGroupChatMessage("hi", 1, id, [&](int error, KeluText id, std::uint64_t message) {
            reports->add("sent", error, id, message);
        });
    });
    EXPECT_TRUE(heard("made 0 c1"));
    EXPECT_TRUE(heard("info 0 c1 friends u1 2"));
    EXPECT_TRUE(heard("sent 0 c1 1"));
    // Checks the requests of all three calls above, so one that went to the live room "r1" would
    // fail here.
    for (const auto& call : service.calls("/liveroom/im")) {
        EXPECT_EQ(call.body.at("room_id"), "0");
    }

    const nlohmann::json said{{"room_id", "0"},        {"cvst_id", "c1"}, {"id_name", "u2"},
                              {"nick_name", "Two"},    {"msg_id", 2},     {"msg_type", 1},
                              {"msg_content", "hello"}};
    rooms.push().push("u1", 13105, said.dump());
    EXPECT_TRUE(heard("group c1 u2 hello"));
    // The pushed message must not reach onRecvConversationMessage() too, whose lines start with
    // "conversation".
    EXPECT_THAT(reports->lines, testing::Not(testing::Contains(testing::StartsWith("conversation"))));
}

TEST_F(Room, OnlyTheRequesterCancelsAVideoTalk) {
    KeluLiveRoomApi::setUseChatRoom(true);
    login();
    ASSERT_TRUE(api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); }));
    ASSERT_TRUE(heard("chat 0"));
    // The request id is the same for all signals, so only the sender distinguishes a rightful
    // cancel from another. The content is JSON inside a JSON string, hence the separate dump().
    const auto talk = [&](const std::string& from, const char* command) {
        const nlohmann::json content{{"command", command}, {"content", "v1"}};
        const nlohmann::json signal{{"room_id", "0"},
                                    {"request_id", "t1"},
                                    {"from_userid", from},
                                    {"from_username", from + '!'},
                                    {"custom_content", content.dump()}};
        rooms.push().push("u1", 11005, signal.dump());
    };
    talk("u2", "RequestVideoTalk");
    ASSERT_TRUE(heard("asked u2 u2! v1"));
    // Sent ahead of the rightful cancel, so that it has been dealt with by the time "cancelled it
    // u2" is heard.
    talk("u3", "CancelVideoTalk");
    talk("u2", "CancelVideoTalk");
    ASSERT_TRUE(heard("cancelled it u2"));
    EXPECT_THAT(reports->lines, testing::Not(testing::Contains("cancelled it u3")));
    // The talk is over once its requester has cancelled it, so an answer fails with -1.
    api->respondVideoTalk(reports->talkSeq, true, [&](int error) { reports->add("answered", error); });
    EXPECT_TRUE(heard("answered -1"));
}

TEST_F(Room, OnlyTheInviteeCanAnswerAnInvitation) {
    login();
    publish();
    ASSERT_TRUE(heard("publish 0 s1"));
    rooms.join("r1", {"u2", "Two"});
    api->inviteJoinLive("u2", [&](int, KeluText id, KeluText) { reports->add("answer", id); });
    ASSERT_TRUE(called("/liveroom/signal"));

    std::smatch requestId;
    const std::string signal = service.calls("/liveroom/signal").front().text;
    // The id is made by the API and has to be read from the signal, where the JSON may be nested
    // and its quotes escaped. From request_id\":\"abc\" the pattern takes abc.
    ASSERT_TRUE(std::regex_search(signal, requestId, std::regex(R"(request_id[\\":]+([^\\"]+))")));
    // "u3" answers first and with the right request id, so the sender is the only thing wrong with
    // that answer.
    for (const char* user : {"u3", "u2"}) {
        const nlohmann::json answer{{"room_id", "r1"},
                                    {"request_id", requestId.str(1)},
                                    {"from_userid", user},
                                    {"to_userid", "u1"},
                                    {"result", 1}};
        rooms.push().push("u1", 11002, answer.dump());
    }
    EXPECT_TRUE(heard("answer u2"));
}

// The room makes a request id of the user id and a number; signals take only ids shorter than 148 bytes, and
// one that fails so never reaches the peer.
TEST_F(Room, ASignalWhoseRequestIdIsTooLongFailsAtOnceAndIsNotSent) {
    KeluLiveRoomApi::setUseChatRoom(true);
    create();
    // 146 characters still pass as a user id, but with what the room adds to them the request id
    // is no longer shorter than 148.
    KeluLiveRoomApi::setUserID(std::string(146, 'u'), "Long");
    ASSERT_TRUE(
        api->loginRoom("r1", kKeluAnchor, [this](int error, const auto&) { reports->add("login", error); }));
    ASSERT_TRUE(heard("login 0"));
    ASSERT_TRUE(api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); }));
    ASSERT_TRUE(heard("chat 0"));
    api->requestJoinLive([&](int result, auto...) { reports->add("join", result); });
    api->sendCustomCommand({{"u2", "Two"}}, "hi",
                           [&](int error, auto...) { reports->add("command", error); });
    EXPECT_TRUE(heard("join -1"));
    EXPECT_TRUE(heard("command -1"));

    // A video talk takes any id that a room text holds, and is the first signal that the service sees.
    api->requestVideoTalk({{"u2", "Two"}}, "v1", [&](int error) { reports->add("talk", error); });
    EXPECT_TRUE(heard("talk 0"));
    EXPECT_EQ(service.calls("/liveroom/signal").size(), 1U);
}

TEST_F(Room, SignalsReachASecondProcessAndComeBack) {
    KeluLiveRoomApi::setUseChatRoom(true);
    login();
    api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); });
    publish();
    // The second user starts asking as soon as it has entered, so the host has to be in both rooms
    // by then.
    ASSERT_TRUE(heard("chat 0") && heard("publish 0 s1"));

    const auto signFile = test::scratchFolder() / "sign";
    // A file can carry arbitrary bytes, whereas a command line argument would end at the first
    // zero byte. The temporary stream closes with this statement, so the file is complete before
    // the process starts.
    std::ofstream(signFile, std::ios::binary) << service.sampleAppSign();
    const standins::ChildProcess viewer(standins::ChildProcess::Options{
        {VIEWER_PROGRAM, service.settingsOverlay().dump(), std::to_string(service.sampleAppId), signFile}});

    ASSERT_TRUE(heard("join u2 Two r1"));
    api->respondJoinLiveReq(reports->joinSeq, 0);
    // The second request overwrites `joinSeq`, so its "join" line has to be in before the next
    // answer reads the number.
    ASSERT_TRUE(heard("command u2 Two r1 0 u1 One") && heard("join u2 Two r1", 2));
    // A result of 5 reaches the asker as 1, as the "command" line shows.
    api->respondJoinLiveReq(reports->joinSeq, 5);
    EXPECT_TRUE(heard("command u2 Two r1 1 u1 One"));

    api->inviteJoinLive("u2",
                        [&](int result, KeluText id, KeluText) { reports->add("invited", result, id); });
    EXPECT_TRUE(heard("invited 1 u2"));
    // The returned number is the one that the answer carries later, and the viewer agrees because
    // the video room is "v1".
    const int talk = api->requestVideoTalk({{"u2", "Two"}}, "v1");
    EXPECT_TRUE(heard("talk " + std::to_string(talk) + " u2 1"));
}

}  // namespace
