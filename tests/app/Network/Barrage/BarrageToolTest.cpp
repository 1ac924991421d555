#include <QtEndian>
#include <iostream>
#include <latch>
#include <ranges>
#include <thread>

#include <gmock/gmock.h>

#include "app/Network/Barrage/BarrageSocket.h"
#include "app/Network/Barrage/ChatLink.h"
#include "app/Network/Barrage/FrameReader.h"
#include "platform/core/Encoding.h"
#include "platform/core/PollQueue.h"
#include "platform/storage/Settings.h"
#include "standins/chat/ChatAudience.h"
#include "standins/chat/HostileChat.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"
#include "tests/support/chat/ChatTest.h"

namespace {

using namespace std::chrono_literals;
using kx::BarrageState;
using nlohmann::json;
using standins::demo::roomId;
using testing::ElementsAre;
using testing::HasSubstr;

/// Notes the calls as lines of text, and the states apart.
struct Listener : kx::KXBarrageDelegate {
    using Command = const QJsonObject&;

    void didBarrageStatusChanged(BarrageState state) override {
        states.push_back(static_cast<int>(state));
        callsAtStates.push_back(calls.size());
    }
    void didRecivedCntChange(qint64 count) override { calls << "count " + QString::number(count); }
    void didLoginBarrageServer(Command) override { calls << "login"; }
    void didRecivedGift(Command, const QString& text) override { calls << "gift " + text; }
    void didRecivedBarrage(Command, const QString& text, const QColor& color) override {
        calls << "chat " + text + color.name();
    }
    void didRecivedNotice(Command, const QString& text) override { calls << "notice " + text; }
    void didRecivedBarrageMessage(Command, const QString& text) override { calls << "message " + text; }
    void didRecivedWelcome(Command, const QString& text) override { calls << "welcome " + text; }
    void didRecivedErrorCode(const QString& code) override { calls << "error " + code; }
    void didRecivedFirework(Command) override { calls << "firework"; }
    void didRecivedTimeGift(Command) override { calls << "timegift"; }
    void didRecivedLike(Command) override { calls << "like"; }
    void didRecivedLinkMic(Command) override { calls << "linkmic"; }

    std::vector<int> states;
    /// How many calls had come by each change of state.
    std::vector<qsizetype> callsAtStates;
    QStringList calls;
};

/// The main thread's work in one go stays well below the 50 ms that a user notices; the app answers within a
/// second.
void expectWithinBounds(const test::LongestTurn& longest) {
    longest.expectWithin(50ms, 1s);
}

/// The address sanitizer keeps what is freed resident for a while, up to a quarter of a gigabyte, so that a
/// use after the free shows: the process's peak then counts what the client has long let go.
constexpr bool peakHoldsFreedMemory = test::builtUnderAddressSanitizer;

/// Keeps the chat's I/O queue busy while it lives, as a slow machine would: what the socket reads waits
/// there.
class HeldIoQueue {
public:
    HeldIoQueue() : released_(std::make_shared<std::latch>(1)) {
        kx::BarrageSocket::ioQueue().post([released = released_] { released->wait(); });
    }
    HeldIoQueue(const HeldIoQueue&) = delete;
    HeldIoQueue& operator=(const HeldIoQueue&) = delete;
    ~HeldIoQueue() { release(); }

    void release() {
        if (!std::exchange(isReleased_, true)) {
            released_->count_down();
        }
    }

private:
    std::shared_ptr<std::latch> released_;
    bool isReleased_ = false;
};

class BarrageTool : public test::ChatTest {
protected:
    BarrageTool() {
        client.setBarrageDelegate(&listener);
        client.showAlert = [this](const QString& message) { alerts << message; };
    }

    void listServers(const json& servers) {
        api.withState([&](standins::PlatformState& state) { state.chatServers = servers; });
    }
    long attempts() const { return std::ranges::count(listener.states, 1); }
    /// The next attempt comes after exactly 5 s.
    void expectRetry() {
        const long before = attempts();
        test::advance(4999ms);
        EXPECT_EQ(attempts(), before);
        test::advance(1ms);
        EXPECT_EQ(attempts(), before + 1);
    }
    void expectNoRetry() {
        const long before = attempts();
        test::advance(10min);
        EXPECT_EQ(attempts(), before);
    }

    test::FrozenClock clock;
    Listener listener;
    QStringList alerts;
};

TEST_F(BarrageTool, LogsInAnswersTheAddressAndBeats) {
    joinChat();
    EXPECT_THAT(listener.states, ElementsAre(1, 2, 3));
    EXPECT_THAT(listener.calls, ElementsAre("login"));

    const standins::ChatFrame login = awaitFrame("loginreq");
    EXPECT_THAT(platform::toHex(login.header), testing::MatchesRegex("bbcc00000000........1027"));
    EXPECT_EQ(login.command.size(), 17U);
    EXPECT_EQ(login.command["ver"], 12);
    EXPECT_THAT(console.text(), testing::Not(HasSubstr(login.command["ssid"].get<std::string>())));
    EXPECT_THAT(platform::toHex(awaitFrame("flashquery").header), testing::EndsWith("254e"));

    test::advance(30s);
    EXPECT_EQ(platform::toHex(awaitFrame("").header), "bbcc00000000000000005927");
}

TEST_F(BarrageTool, AWrongSignatureIsRefusedAndTriedAgainUntilTheRoomCloses) {
    platform::settings().set("chat.loginSalt", std::string("another salt"));
    startChat();
    ASSERT_TRUE(test::waitUntil([&] { return listener.states.size() == 3; }));
    EXPECT_THAT(listener.states, ElementsAre(1, 2, 0));
    EXPECT_TRUE(listener.calls.isEmpty());
    expectRetry();
    ASSERT_TRUE(awaitState(BarrageState::closed));
    client.closeSocket();
    expectNoRetry();
}

TEST_F(BarrageTool, GivesUpAfterEveryServerHasRefused) {
    const std::array<standins::ClosedPort, 3> ports;
    json servers;
    for (const auto& port : ports) {
        servers.push_back({{"ip", "127.0.0.1"}, {"port", port.port()}});
    }
    listServers(servers);
    startChat();
    ASSERT_TRUE(test::waitUntil([&] { return listener.states.size() == 3; }));
    EXPECT_THAT(listener.states, ElementsAre(1, 0, 0));
    for (int retry = 0; retry < 2; ++retry) {
        EXPECT_TRUE(alerts.isEmpty());
        expectRetry();
        ASSERT_TRUE(awaitState(BarrageState::closed));
    }
    expectNoRetry();
    EXPECT_THAT(alerts, ElementsAre("连接弹幕服务器失败"));
}

TEST_F(BarrageTool, AnAddressThatDoesNotResolveIsRetriedWithoutCounting) {
    listServers(json::array({{{"ip", ""}, {"port", 1}}}));
    startChat();
    ASSERT_TRUE(test::waitUntil([&] { return listener.states.size() == 2; }));
    expectRetry();
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(BarrageTool, ComesBackFromEachDropWithAFreshStream) {
    listServers({chatServer.listEntry(), chatServer.listEntry()});
    joinChat();
    for (int drop = 0; drop < 3; ++drop) {
        chatServer.sendBytes(roomId, standins::encodeChatFrame({{"cmdid", "getuc"}}, false).substr(0, 15));
        chatServer.closeConnections();
        ASSERT_TRUE(awaitState(BarrageState::closed));
        EXPECT_FALSE(client.sendJson({{"cmdid", "like"}}));
        expectRetry();
        ASSERT_TRUE(awaitState(BarrageState::loggedIn));
    }
    EXPECT_TRUE(alerts.isEmpty());
}

// A server that floods the client and closes at once: the client reads all that was sent, and only then
// takes the connection for lost.
TEST_F(BarrageTool, HandsOnAllThatTheServerSentBeforeItClosed) {
    listServers({chatServer.listEntry(), chatServer.listEntry()});
    joinChat();
    constexpr int count = 50'000;
    const std::string flood = standins::commandFlood(count, 500) +
                              standins::encodeChatFrame({{"cmdid", "sysmsg"}, {"content", "再见"}}, false);
    // Held back by the client, the server writes on a thread of its own.
    std::jthread server([&] {
        chatServer.sendBytes(roomId, flood);
        chatServer.closeConnections();
    });
    ASSERT_TRUE(awaitState(BarrageState::closed));
    ASSERT_EQ(listener.calls.size(), count + 2);
    EXPECT_EQ(listener.calls.at(1), "count 1");
    EXPECT_EQ(listener.calls.at(count), QString("count %1").arg(count));
    EXPECT_EQ(listener.calls.last(), "message 再见");
    EXPECT_EQ(listener.callsAtStates.back(), count + 2);
    EXPECT_EQ(QString::fromStdString(console.text()).count("【BarrageTool】发生错误，断开连接"), 1);
    expectRetry();
    ASSERT_TRUE(awaitState(BarrageState::loggedIn));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(BarrageTool, TheLastCommandBeforeACloseIsNeverLost) {
    listServers({chatServer.listEntry(), chatServer.listEntry()});
    joinChat();
    for (int close = 0; close < 20; ++close) {
        const QString text = QString("再见%1").arg(close);
        listener.calls.clear();
        HeldIoQueue held;
        chatServer.broadcast(roomId, {{"cmdid", "sysmsg"}, {"content", text.toStdString()}});
        chatServer.closeConnections();
        // The close reaches the client while its command is still being read: it must wait for it.
        EXPECT_FALSE(test::waitUntil([&] { return client.connectState() == BarrageState::closed; }, 20ms));
        held.release();
        ASSERT_TRUE(awaitState(BarrageState::closed)) << close;
        EXPECT_EQ(listener.calls, QStringList("message " + text)) << close;
        EXPECT_EQ(listener.callsAtStates.back(), 1) << close;
        expectRetry();
        ASSERT_TRUE(awaitState(BarrageState::loggedIn)) << close;
    }
    EXPECT_TRUE(alerts.isEmpty());
}

// A room that opens while the socket is held back by a busy reader: the socket takes bytes again, and the
// server is no longer held back.
TEST_F(BarrageTool, AResetLetsAHeldBackServerGoOn) {
    joinChat();
    const std::string flood = standins::commandFlood(20'000, 500);
    constexpr int floods = 50;  // More than the socket's buffer and the system's together.
    std::atomic<bool> sent = false;
    auto held = std::make_optional<HeldIoQueue>();
    std::jthread server([&] {
        for (int count = 0; count < floods; ++count) {
            chatServer.sendBytes(roomId, flood);
        }
        sent = true;
    });
    // Time for the buffers to fill up while nothing is read.
    EXPECT_FALSE(test::waitUntil([&] { return sent.load(); }, 300ms));
    client.reset();
    held.reset();
    EXPECT_TRUE(test::waitUntil([&] { return sent.load(); }));
    // Unblocks a server that is still held back.
    chatServer.closeConnections();
}

TEST_F(BarrageTool, ReconnectsAfterFiveSilentMinutes) {
    joinChat();
    test::advance(299s);
    EXPECT_EQ(attempts(), 1);
    awaitFrame("", 9);
    test::advance(1s);
    EXPECT_EQ(attempts(), 2);
    EXPECT_TRUE(awaitState(BarrageState::loggedIn));
}

TEST_F(BarrageTool, AServerThatNeverAnswersTheLogInIsLeftAsASilentOne) {
    const standins::SilentChatServer silent;
    listServers(json::array({silent.listEntry()}));
    startChat();
    ASSERT_TRUE(awaitState(BarrageState::connected));
    test::advance(299s);
    EXPECT_EQ(attempts(), 1);
    test::advance(1s);
    EXPECT_EQ(attempts(), 2);
    EXPECT_THAT(console.text(), HasSubstr("正在重连..\n"));
    EXPECT_TRUE(awaitState(BarrageState::connected));
    EXPECT_TRUE(test::waitUntil([&] { return silent.connections() == 2; }));
}

// A few hundred kilobytes that inflate to a hundred megabytes of commands, once with the truth in the header
// and once claiming four megabytes.
TEST_F(BarrageTool, AnInflationBombIsRefusedAndTheLinkStaysOpen) {
    joinChat();
    constexpr std::size_t bombBytes = 100 << 20;
    const std::string bombs =
        standins::inflationBomb(bombBytes) + standins::inflationBomb(bombBytes, 4 << 20);
    const long before = test::residentBytes();
    test::resetHighestResidentBytes();
    chatServer.sendBytes(roomId, bombs);
    chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", 7}});
    ASSERT_TRUE(test::waitUntil([&] { return listener.calls.contains("count 7"); }));
    EXPECT_EQ(listener.calls.filter("count"), QStringList("count 7"));
    EXPECT_EQ(client.connectState(), BarrageState::loggedIn);
    EXPECT_LE(test::residentBytes("VmHWM:") - before, 64L << 20);
}

// Frames of a few kilobytes, each inflating to just under the bound: millions of commands for a hundred
// kilobytes received. No more commands are handed on than bytes came and the reserve, the rest are counted on
// one line, and a command's lines come once a second with the count of those in between.
TEST_F(BarrageTool, CommandsThatCostNoBytesAreDroppedAndCounted) {
    joinChat();
    constexpr long bombs = 10;
    const std::string bomb = standins::inflationBomb(kx::FrameReader::maxInflatedBytes - 1024);
    // "[" and "]" around commands of 27 bytes, each but the last with a comma.
    const long commandsPerBomb = (qFromLittleEndian<quint32>(bomb.data() + 2) - 29) / 28 + 1;
    const long keptPerBomb = static_cast<long>(bomb.size() - kx::FrameHeader::size);
    const long droppedPerBomb = commandsPerBomb - keptPerBomb;
    constexpr long reserve = kx::FrameReader::compressedCommandReserve;
    std::string stream;
    for (int count = 0; count < bombs; ++count) {
        stream += bomb;
    }
    std::jthread server([&] {
        chatServer.sendBytes(roomId, stream);
        chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", 7}});
    });
    test::LongestTurn longest;
    ASSERT_TRUE(test::awaitNoting(longest, [&] { return listener.calls.contains("count 7"); }));
    EXPECT_EQ(listener.calls.filter("count 1").size(), bombs * keptPerBomb + reserve);
    expectWithinBounds(longest);
    EXPECT_EQ(client.connectState(), BarrageState::loggedIn);
    const QString lines = QString::fromStdString(console.text());
    EXPECT_EQ(lines.count("cmdid:getuc"), 1);
    EXPECT_EQ(lines.count(QString("【BarrageTool】%1 commands dropped").arg(droppedPerBomb - reserve)), 1);
    EXPECT_EQ(lines.count("commands dropped"), 1);

    // A second later, the next lines count what was held back.
    test::advance(1s);
    chatServer.sendBytes(roomId, bomb);
    chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", 8}});
    ASSERT_TRUE(test::waitUntil([&] { return listener.calls.contains("count 8"); }));
    const QString later = QString::fromStdString(console.text());
    EXPECT_TRUE(later.contains(
        QString("cmdid:getuc (%1 since the last such line)").arg(bombs * keptPerBomb + reserve + 1)));
    EXPECT_TRUE(later.contains(QString("【BarrageTool】%1 commands dropped").arg(bombs * droppedPerBomb)));
}

// A kilobyte that inflates to a command id of a megabyte, a different one each time: its line is cut short,
// and what the client keeps, to hold such lines back and to hand the commands on, stays small at its highest.
// What the allocator keeps of it afterwards is not the client's to say.
TEST_F(BarrageTool, ACommandIdOfAMegabyteIsLoggedCutShort) {
    joinChat();
    constexpr int kinds = 64;
    const std::string longName(1 << 20, 'x');
    std::string stream;
    for (int kind = 0; kind < kinds; ++kind) {
        stream += standins::encodeChatFrame({{"cmdid", std::to_string(kind) + longName}}, true);
    }
    ASSERT_LT(stream.size(), std::size_t{kinds} << 12);
    const long before = test::residentBytes();
    test::resetHighestResidentBytes();
    chatServer.sendBytes(roomId, stream);
    chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", 7}});
    ASSERT_TRUE(test::waitUntil([&] { return listener.calls.contains("count 7"); }));
    if (!peakHoldsFreedMemory) {
        EXPECT_LE(test::residentBytes("VmHWM:") - before, 16L << 20);
    }
    const QStringList lines = QString::fromStdString(console.text()).split('\n');
    const qsizetype longest =
        std::ranges::max(lines | std::views::transform([](const QString& line) { return line.size(); }));
    EXPECT_LE(longest, 200);
    EXPECT_EQ(lines.filter("cmdid:63xxx").size(), 1);
}

// A megabyte received that inflates to a thousand commands of a megabyte each: what the client has inflated
// and parsed, but not yet handed on, stays a few megabytes, whether the main thread takes them at once or
// only after a while, since the socket reads no more until they are taken.
TEST_F(BarrageTool, AFloodOfMegabyteCommandsWaitsAsAFewMegabytes) {
    joinChat();
    constexpr int commands = 1000;
    const std::string frame = standins::encodeChatFrame({{"cmdid", std::string(1 << 20, 'x')}}, true);
    std::string stream;
    for (int command = 0; command < commands; ++command) {
        stream += frame;
    }
    ASSERT_LT(stream.size(), std::size_t{commands} << 11);
    for (const auto heldBack : {5s, 0s}) {
        listener.calls.clear();
        const long before = test::residentBytes();
        test::resetHighestResidentBytes();
        std::jthread server([&] {
            chatServer.sendBytes(roomId, stream);
            chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", 7}});
        });
        std::this_thread::sleep_for(heldBack);
        ASSERT_TRUE(test::waitUntil([&] { return listener.calls.contains("count 7"); })) << heldBack.count();
        const long peak = test::residentBytes("VmHWM:") - before;
        std::cout << "peak rise " << (peak >> 20) << " MB, held back " << heldBack.count() << " s\n";
        if (!peakHoldsFreedMemory) {
            EXPECT_LE(peak, 128L << 20) << heldBack.count();
        }
        EXPECT_EQ(client.connectState(), BarrageState::loggedIn);
    }
    EXPECT_THAT(console.text(), testing::Not(HasSubstr("commands dropped")));
}

TEST_F(BarrageTool, AFloodOfCommandsNeverHoldsTheMainThreadLong) {
    joinChat();
    constexpr int count = 100'000;
    const std::string flood = standins::commandFlood(count, 500);
    // The client holds the server back while it works through what has come: the server must not wait on
    // the thread that does that work.
    std::jthread server([&] { chatServer.sendBytes(roomId, flood); });
    test::LongestTurn longest;
    ASSERT_TRUE(test::awaitNoting(longest, [&] { return listener.calls.size() > count; }));
    expectWithinBounds(longest);
    EXPECT_EQ(listener.calls.at(1), "count 1");
    EXPECT_EQ(listener.calls.last(), QString("count %1").arg(count));
    EXPECT_EQ(listener.calls.size(), count + 1);
}

// Commands that come faster than a screen shows them reach the main thread together, no more often than
// once a frame, all of them and in order: each hand-off is a turn of the main thread in which the delegate
// hears of new commands. A busy machine may stretch a batch's slice past its time and so split it in two;
// a command a turn would still be several times the bound.
TEST_F(BarrageTool, CommandsThatComeFastAreHandedOnAFrameAtATime) {
    joinChat();
    constexpr int count = 500;
    const qsizetype before = listener.calls.size();
    const auto start = std::chrono::steady_clock::now();
    std::jthread server([&] {
        for (int number = 1; number <= count; ++number) {
            chatServer.broadcast(roomId, {{"cmdid", "getuc"}, {"count", number}});
            std::this_thread::sleep_for(2ms);
        }
    });
    long handOffs = 0;
    qsizetype seen = before;
    ASSERT_TRUE(test::waitUntil([&] {
        handOffs += listener.calls.size() > seen;
        seen = listener.calls.size();
        return seen >= before + count;
    }));
    const auto frames = (std::chrono::steady_clock::now() - start) / kx::ChatLink::handOnIntervalMs;
    EXPECT_LE(handOffs, 2 * frames + 2);
    ASSERT_EQ(listener.calls.size(), before + count);
    for (int number = 1; number <= count; ++number) {
        ASSERT_EQ(listener.calls.at(before + number - 1), QString("count %1").arg(number));
    }
}

TEST_F(BarrageTool, ErrorCodesKeepRetryOrEndTheConnection) {
    joinChat();
    chatServer.broadcast(roomId, {{"cmdid", "error"}, {"code", 62}});
    ASSERT_TRUE(test::waitUntil([&] { return listener.calls.contains("error 62"); }));
    EXPECT_EQ(client.connectState(), BarrageState::loggedIn);

    chatServer.broadcast(roomId, {{"cmdid", "error"}, {"code", "61"}});
    ASSERT_TRUE(awaitState(BarrageState::closed));
    expectRetry();
    ASSERT_TRUE(awaitState(BarrageState::loggedIn));

    chatServer.broadcast(roomId, {{"cmdid", "error"}, {"code", 59}});
    ASSERT_TRUE(awaitState(BarrageState::closed));
    EXPECT_EQ(listener.calls.last(), "error 59");
    expectNoRetry();
}

TEST_F(BarrageTool, StaysClosedWithoutCredentialsOrOnceTheRoomHasClosed) {
    startChat();
    client.closeSocket();
    awaitReplies();
    std::optional<bool> result;
    client.loadChatRoomInfo("404", [&](bool success) { result = success; });
    awaitReplies();
    EXPECT_EQ(result, false);
    EXPECT_EQ(attempts(), 0);
}

TEST_F(BarrageTool, SendsWhatWasWrittenBeforeItClosed) {
    joinChat();
    EXPECT_FALSE(client.sendJson({{"cmdid", "odd"}, {"value", qInf()}}));
    client.sendLMResponse(2001, 1);
    client.closeSocket();
    EXPECT_EQ(awaitFrame("lmresp").command, json({{"cmdid", "lmresp"}, {"userid", 2001}, {"ack", 1}}));
    EXPECT_TRUE(test::waitUntil([&] { return chatServer.members(roomId).empty(); }));
}

TEST_F(BarrageTool, EscapesOwnMessagesAndClaimsOnlyPermittedEmojis) {
    joinChat();
    client.sendMsgCommand("<a&'\">[公主][跳舞]", false);
    const json sent = awaitFrame("chatmessage").command;
    EXPECT_EQ(sent["content"], "&lt;a&amp;&apos;&quot;&gt;[公主][跳舞]");
    EXPECT_EQ(sent["useemot"], "1#1;");

    EXPECT_FALSE(client.sendGiftCommand({{"id", 3}, {"count", 0}}));
    EXPECT_TRUE(client.sendGiftCommand({{"id", 3}, {"count", 2}, {"name", "花"}}));
    EXPECT_EQ(listener.calls.filter("gift"), QStringList("gift 小鹿主播给主播送了2个花"));
    EXPECT_EQ(awaitFrame("Gift.Use").command["pid"], 3);
}

TEST_F(BarrageTool, TellsTheDelegateOfEachCommand) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"("getuc","count":"12")", "count 12"},
        {R"("chatmessage","content":"null","dp":29)", "chat null#ffffff"},
        {R"("chatmessage","content":"a","dp":30)", ""},
        {R"("chatmessage","content":"")", ""},
        {R"("chatmessage","content":"","toid":"5")", "notice "},
        {R"("thirdchatmsg","content":"a","inweeklist":1)", "chat a#0da2f5"},
        {R"("chatmessage","content":"a","inweeklist":1,"permission":10)", "chat a#fe4300"},
        {R"("chatmessage","content":"a","usexuanzi":1,"permission":12)", "chat a#11bd3a"},
        {R"("chatmessage","content":"a","usexuanzi":1,"fromuid":1001)", "chat a#3959e3"},
        {R"("Gift.Use","data":{"roomid":77,"nickname":"%2","count":2,"name":"花"})", "gift %2给主播送2个花"},
        {R"("Gift.Use","data":{"roomid":"77","type":2,"nickname":"甲","count":1,"name":"花","action":"献"})",
         "gift 甲通过聊天给主播献了1个花"},
        {R"("Gift.Use","data":{"roomid":9,"nickname":"甲","anchorname":"乙","count":1,"classifier":"朵","name":"花"})",
         "message 甲给乙送了1朵花"},
        {R"("Gift.Use","data":{"roomid":9,"type":2})", ""},
        {R"("Gift.Use","data":[1])", ""},
        {R"("notevlevel","data":{"vname":"甲"})", "welcome 欢迎甲进入直播间"},
        {R"("notefanslevel","data":{"fansname":"乙"})", "welcome 欢迎乙进入直播间"},
        {R"("firebro","roomid":77)", "firework"},
        {R"("firebro","roomid":null,"name":"甲","ownername":"乙","bp":9)",
         "message 甲在乙的直播间点燃了创世神烟花"},
        {R"("sysmsg","content":"维护")", "message 维护"},
        {R"("timegiftbro")", "timegift"},
        {R"("lmstmlist")", "linkmic"},
        {R"("gameget")", ""},
        {R"(7)", ""},
    };
    joinChat();
    for (const auto& [fields, expected] : cases) {
        listener.calls.clear();
        client.parsePacketData(test::command(std::string(R"({"cmdid":)") + fields + "}"));
        EXPECT_EQ(listener.calls.join('|'), expected) << fields;
    }
}

TEST_F(BarrageTool, KeepsTheUsersStandingAndLetsGoOfADeadDelegate) {
    client.setBarrageDelegate(std::make_unique<Listener>().get());
    for (const char* text :
         {R"({"cmdid":"loginresp","result":0,"data":[{"permission":40,"emot":"1#2"}]})",
          R"({"cmdid":"cooldown","user":3,"guest":9})", R"({"cmdid":"cooldown","user":5})",
          R"({"cmdid":"s.level","data":{"pos":2,"slevel":7}})",
          R"({"cmdid":"Level.Fans","level":6,"show":1})", R"({"cmdid":"Level.Fans","level":null})"}) {
        client.parsePacketData(test::command(text));
    }
    const auto& standing = client.standing();
    EXPECT_THAT((std::array{standing.girlEmoPermission, standing.userChatCoolTime, standing.guestChatCoolTime,
                            standing.userPos, standing.userLevel, standing.userShowFansMedal}),
                ElementsAre(0x7FFF, 5, 9, 2, 7, 1));
    EXPECT_EQ(standing.userFansLevel, "6");
}

TEST_F(BarrageTool, HearsTheStandInAudience) {
    joinChat();
    const standins::ChatAudience audience(chatServer, api, roomId, 1ms);
    for (const char* kind : {"count", "welcome", "chat", "like", "gift", "firework"}) {
        EXPECT_TRUE(test::waitUntil([&] { return !listener.calls.filter(kind).isEmpty(); })) << kind;
    }
    client.closeSocket();
}

}  // namespace
