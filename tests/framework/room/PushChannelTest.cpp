#include <av_push.pb.h>

#include "framework/xplatform/common/Text.h"
#include "tests/framework/room/RoomFixture.h"

namespace KELU::ROOM {
namespace {

using namespace std::string_literals;

struct PushChannelTest : RoomFixture {
    void SetUp() override { ASSERT_EQ(host.login(), "LoginRoom 0 r1 []"); }
};

TEST(PushFrameTest, IsReadBackWhereverTheBytesAreSplit) {
    ::AV::Push::Head head;
    head.set_appid(1);
    head.set_user_id64(2);
    head.set_session_id(0);
    head.set_head_const(10000);
    head.set_cmd(7);
    head.set_seq(5);
    const auto keepAlive = EncodePushFrame({head.SerializeAsString(), ""}).value();
    EXPECT_EQ(kelu::KeluBinToHexString(keepAlive), "00000d0000000008011002180020904e2807300501");
    EXPECT_FALSE(EncodePushFrame({"h", std::string(2048, 'b')}));

    const auto bytes = keepAlive + "\x55\0\1\0\0\0\4hbody\x55"s + keepAlive.substr(0, 20);
    for (std::size_t split = 0; split < bytes.size(); ++split) {
        PushFrameReader reader;
        std::vector<std::string> bodies;
        for (const auto& piece : {bytes.substr(0, split), bytes.substr(split)}) {
            reader.Append(piece);
            while (const auto frame = reader.Next()) {
                bodies.push_back(frame->body);
            }
        }
        EXPECT_THAT(bodies, testing::ElementsAre("", "body")) << split;
        EXPECT_FALSE(reader.IsBad());
    }
}

TEST_F(PushChannelTest, SignsInWithTwoRecordsAndAcknowledgesWhatFitsAFrame) {
    ::AV::Push::CmdHandShakeReq handshake;
    ASSERT_TRUE(handshake.ParseFromString(push.frames(1).at(0).body));
    EXPECT_EQ(handshake.handshake_sign().size(), 120U);
    ::AV::Push::CmdLoginReq login;
    ASSERT_TRUE(login.ParseFromString(push.frames(3).at(0).body));
    EXPECT_EQ(login.login_sign().size(), 56U);
    EXPECT_FALSE(login.has_id_name() || login.has_device_id() || login.has_term_type() ||
                 login.has_net_type());

    push.push("a1", 12001, "no JSON", std::string(3000, 'c'));
    push.push("a1", 99999, "{}", "unknown");
    ::AV::Push::CmdPushRsp acknowledgement;
    ASSERT_TRUE(acknowledgement.ParseFromString(waitForFrames(10).at(0).body));
    EXPECT_EQ(acknowledgement.push_subcmd(), 99999U);
    EXPECT_EQ(acknowledgement.context(), "unknown");
    expectNoReport(host);
}

TEST_F(PushChannelTest, ReconnectsQuietlyAndGivesUpAfterFiveAttempts) {
    push.closeConnections();
    ASSERT_TRUE(logged("[OnClose]"));
    host.advance(2s);
    waitForFrames(3, 2);
    expectNoReport(host);

    push.stop();
    ASSERT_TRUE(logged("[OnClose]", 2));
    for (std::size_t attempt = 1; attempt <= 5; ++attempt) {
        host.advance(2s);
        ASSERT_TRUE(logged("retry=0", attempt));
    }
    host.advance(2s);
    EXPECT_EQ(host.next(), "ConnectState 1 102 r1");
    EXPECT_EQ(waitForCalls("/liveroom/logout").size(), 1U);

    push.start();
    EXPECT_EQ(host.login(), "LoginRoom 0 r1 []");
}

TEST_F(PushChannelTest, GivesUpOnAServerThatAcceptsAndDrops) {
    push.setFault(PushFault::dropConnections);
    push.closeConnections();
    for (std::size_t closes = 1; closes <= 6; ++closes) {
        ASSERT_TRUE(logged("[OnClose]", closes));
        host.advance(2s);
    }
    EXPECT_EQ(host.next(), "ConnectState 1 102 r1");
}

TEST_F(PushChannelTest, FollowsTheServersKeepAliveIntervalAndNoticesItsSilence) {
    host.advance(5s);
    waitForFrames(7);
    expectNoReport(host);
    push.setFault(PushFault::ignoreKeepAlives);
    host.advance(19999ms);
    expectNoReport(host);
    waitForFrames(10, 2);
    EXPECT_EQ(push.frames(7).size(), 1U);

    host.advance(1ms);
    for (std::size_t unanswered = 1; unanswered <= 5; ++unanswered) {
        waitForFrames(7, 1 + unanswered);
        expectNoReport(host);
        host.advance(20s);
    }
    EXPECT_EQ(host.next(), "ConnectState 1 102 r1");
}

TEST_F(PushChannelTest, FailsALoginThatIsNotAnswered) {
    push.setFault(PushFault::holdLogin);
    Client guest("u7");
    guest.startLogin("r2");
    waitForFrames(3, 2);
    guest.advance(30s);
    EXPECT_EQ(guest.next(), "LoginRoom 102 r2 []");
}

TEST_F(PushChannelTest, ABadFrameOrTheServersLogoutLosesTheRoom) {
    const auto headless = "\0\0\0\0\0\0\0\1"s;
    const auto endless = "\0\xff\xff\xff\xff\xff\xff"s;
    const auto unreadable = "\0\0\1\0\0\0\0\xff\1"s;
    const auto logout = "\0\0\2\0\0\0\0\x28\6\1"s;
    for (const auto& bytes : {headless, endless, unreadable, logout + logout}) {
        push.sendBytes("a1", bytes);
        EXPECT_EQ(host.next(), "ConnectState 1 102 r1") << kelu::KeluBinToHexString(bytes);
        EXPECT_EQ(host.login(), "LoginRoom 0 r1 []");
    }
}

}  // namespace
}  // namespace KELU::ROOM
