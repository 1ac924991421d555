// Hostile ingests against the publisher: each connect fails cleanly, within the connect limit, with a line
// that says why, and the publisher's retry follows. An ingest that is merely unusual is not refused.

#include <atomic>
#include <fstream>
#include <mutex>

#include <gmock/gmock.h>
#include <openssl/ssl.h>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Publish/JXStreamRTMPSocket.h"
#include "app/LiveKit/Publish/RtmpLink.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/TcpServer.h"
#include "standins/media/HostileRtmp.h"
#include "tests/app/LiveKit/HostileAnswers.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Collected.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using Behaviour = standins::HostileRtmp::Behaviour;
using Nesting = standins::HostileRtmp::Nesting;

struct Peer {
    const char* name;
    standins::HostileRtmp::Options server;
    /// Whether the peer holds the connect until its limit, rather than being found out at once.
    bool holdsOn;
    /// What the publisher's line says; empty where librtmp itself finds the failure.
    const char* line;
};

const Peer peers[] = {
    {"AnswerNestedTwentyThousandDeep",
     {.behaviour = Behaviour::deepAnswer, .depth = 20'000},
     false,
     "nests deeper than 1024 levels"},
    {"AnswerInTheSecondEncodingNestedTwentyThousandDeep",
     {.behaviour = Behaviour::deepAnswer, .depth = 20'000, .nesting = Nesting::amf3Objects},
     false,
     "holds a value of kind 0x11"},
    // librtmp's reader of the second encoding recursed on it until the stack was gone.
    {"AnswerThatMadeLibrtmpRecurse",
     {.behaviour = Behaviour::givenAnswer, .answer = test::answerThatRecurses()},
     false,
     "holds a value of kind 0x11 at its byte 29"},
    // And allocated without end on this one.
    {"AnswerThatMadeLibrtmpSwell",
     {.behaviour = Behaviour::givenAnswer, .answer = test::answerThatSwells()},
     false,
     "holds a value of kind 0x11 at its byte 19"},
    // The deepest answer that passes reaches librtmp, whose decoder holds it; and the reset that follows it
    // makes librtmp close the link while it still sends the commands that name the stream.
    {"AnswerAsDeepAsTheBoundLetsThroughThenAReset",
     {.behaviour = Behaviour::deepAnswer, .depth = 1024, .nesting = Nesting::arrays, .resets = true},
     false,
     ""},
    // A megabyte of nulls in one array, which librtmp's decoder would turn into fifty.
    {"AnswerOfAMegabyteOfNulls",
     {.behaviour = Behaviour::deepAnswer, .depth = 1, .nesting = Nesting::arrays, .width = 1'000'000},
     false,
     "bytes, more than 262144"},
    {"HandshakeDrippedEveryFourSeconds",
     {.behaviour = Behaviour::drippedHandshake, .interval = 4s},
     true,
     "has not taken the publish within 10 s"},
    {"ControlMessagesEveryHalfSecondButNoAnswer",
     {.behaviour = Behaviour::chatterWithoutAnswer, .interval = 500ms},
     true,
     "has not taken the publish within 10 s"},
};

/// The most memory that the process has held so far.
std::size_t peakMemoryBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

/// What the publisher may take beyond what it held before, for an answer it refuses or for a live.
constexpr std::size_t memoryRiseLimitBytes = 32 << 20;

class HostileIngest : public testing::TestWithParam<Peer>, public JXStreamSocketDelegate {
protected:
    void socketStatus(JXStreamSocket&, JXLiveState status) override { states.add(status); }

    test::Collected<JXLiveState> states;
    test::Collected<QString> lines;
    const platform::Subscription watcher = watchConsole([this](const QString& line) {
        if (line.contains("ingest")) {
            lines.add(line);
        }
    });
};

TEST_P(HostileIngest, FailsTheConnectWithinItsLimitAndRetries) {
    constexpr auto slack = 3s;
    const Peer& peer = GetParam();
    standins::HostileRtmp server(peer.server);
    JXLiveStreamInfo stream;
    stream.url = QString::fromStdString(server.url() + "/v77");
    const std::size_t memoryBefore = peakMemoryBytes();
    JXStreamRTMPSocket socket(stream, 1s, 1);
    socket.setDelegate(this);
    socket.start();
    ASSERT_TRUE(
        test::waitUntil([&] { return server.connections().size() >= 2; }, RtmpLink::connectLimit + 20s));
    socket.stop();
    const std::size_t memoryRise = peakMemoryBytes() - memoryBefore;
    RecordProperty("peakMemoryRiseKiB", static_cast<int>(memoryRise >> 10));
    EXPECT_LT(memoryRise, memoryRiseLimitBytes);

    const standins::HostileRtmp::Connection first = server.connections().front();
    ASSERT_TRUE(first.closed);
    const auto held = *first.closed - first.opened;
    RecordProperty("firstConnectionHeldMs",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(held).count()));
    EXPECT_LT(held, RtmpLink::connectLimit + slack);
    if (peer.holdsOn) {
        EXPECT_GT(held, RtmpLink::connectLimit - slack);
    }
    const std::vector<JXLiveState> reported = states.all();
    ASSERT_GE(reported.size(), 2U);
    EXPECT_EQ(reported[0], JXLiveState::connecting);
    EXPECT_EQ(reported[1], JXLiveState::reconnecting);
    if (*peer.line != '\0') {
        ASSERT_GE(lines.size(), 1U);
        EXPECT_THAT(lines.all().front().toStdString(), testing::HasSubstr(peer.line));
    } else {
        EXPECT_EQ(lines.size(), 0U);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, HostileIngest, testing::ValuesIn(peers),
                         [](const testing::TestParamInfo<Peer>& info) {
                             return std::string(info.param.name);
                         });

// The depth of an answer is what its values open: a text of line feeds opens nothing, though the same byte
// opens an array where a value begins. The answers come as commands, then as flex commands, which librtmp
// reads as commands after their first byte.
TEST(IngestAnswers, ALegalAnswerWithATextOfLineFeedsConnects) {
    test::Collected<QString> lines;
    const platform::Subscription watcher = watchConsole([&](const QString& line) {
        if (line.contains("ingest")) {
            lines.add(line);
        }
    });
    for (const bool flexCommands : {false, true}) {
        SCOPED_TRACE(flexCommands);
        struct Delegate : JXStreamSocketDelegate {
            void socketStatus(JXStreamSocket&, JXLiveState status) override { states.add(status); }
            test::Collected<JXLiveState> states;
        } delegate;
        standins::HostileRtmp server({.behaviour = Behaviour::takesPublish,
                                      .description = std::string(1100, '\n'),
                                      .flexCommands = flexCommands});
        JXLiveStreamInfo stream;
        stream.url = QString::fromStdString(server.url() + "/v77");
        JXStreamRTMPSocket socket(stream, 1s, 1);
        socket.setDelegate(&delegate);
        socket.start();
        ASSERT_TRUE(
            test::waitUntil([&] { return delegate.states.size() >= 2; }, RtmpLink::connectLimit + 5s));
        socket.stop();

        EXPECT_EQ(delegate.states.all()[1], JXLiveState::connected);
        EXPECT_EQ(server.connections().size(), 1U);
    }
    EXPECT_EQ(lines.size(), 0U);
}

// librtmp would read the heads of HTTP replies itself, or decrypt what comes in reads of its own.
TEST(IngestAnswers, AddressesThroughHttpOrWithLibrtmpsEncryptionAreRefusedBeforeAnyConnection) {
    test::Collected<QString> lines;
    const platform::Subscription watcher = watchConsole([&](const QString& line) { lines.add(line); });
    standins::HostileRtmp server({.behaviour = Behaviour::takesPublish});
    const std::string hostAndPath = server.url().substr(std::string_view("rtmp").size());
    for (const char* scheme : {"rtmpt", "rtmpe", "rtmpte"}) {
        LinkBreaker breaker;
        EXPECT_EQ(RtmpLink::connect(QString::fromStdString(scheme + hostAndPath + "/v77"), breaker), nullptr)
            << scheme;
    }
    EXPECT_EQ(server.connections().size(), 0U);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_THAT(lines.all().front().toStdString(),
                testing::HasSubstr("through HTTP or with librtmp's encryption"));
}

/// An ingest behind TLS with a certificate signed by itself, as whoever stands between the app and the real
/// ingest would show. It answers the RTMP handshake, so that a publisher that trusted it would go on to send
/// its connect and publish, and keeps all that it reads after the TLS handshake.
class SelfSignedIngest {
public:
    SelfSignedIngest() : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
        SSL_CTX_use_certificate_chain_file(context_.get(), authority_.certificateFile.c_str());
        SSL_CTX_use_PrivateKey_file(context_.get(), authority_.keyFile.c_str(), SSL_FILETYPE_PEM);
        // librtmp's TLS reads a session ticket where it waits for the handshake's answer, and gives up.
        SSL_CTX_set_num_tickets(context_.get(), 0);
    }

    std::string url() const { return "rtmps://127.0.0.1:" + std::to_string(server_.port()) + "/live"; }
    int connections() const { return connections_; }
    std::string received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }

private:
    static constexpr std::size_t handshakeBytes = 1536;

    void serve(const std::shared_ptr<standins::TcpConnection>& connection) {
        ++connections_;
        const std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(context_.get()), SSL_free);
        SSL_set_fd(tls.get(), connection->descriptor());
        if (SSL_accept(tls.get()) != 1) {
            return;
        }
        std::string answer(1 + 2 * handshakeBytes, '\0');
        answer[0] = 3;  // The version, then S1 and S2.
        bool answered = false;
        std::string bytes;
        for (char buffer[4096]; bytes.size() < (1 << 20);) {
            const int count = SSL_read(tls.get(), buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            bytes.append(buffer, count);
            if (!answered && bytes.size() >= 1 + handshakeBytes) {
                answer.replace(1 + handshakeBytes, handshakeBytes, bytes, 1, handshakeBytes);
                answered = SSL_write(tls.get(), answer.data(), static_cast<int>(answer.size())) > 0;
            }
            const std::lock_guard lock(mutex_);
            received_ = bytes;
        }
    }

    const standins::CertificateAuthority authority_{test::scratchFolder(),
                                                    standins::CertificateAuthority::Flaw::selfSigned};
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<int> connections_{0};
    standins::TcpServer server_{{.name = "self-signed ingest"},
                                [this](const auto& connection) { serve(connection); }};
};

// librtmp's TLS takes any certificate, so rtmps is refused with a line that says so, before any connection:
// the stream's name and key never reach a peer that the publisher could not check.
TEST(IngestAnswers, AnRtmpsAddressIsRefusedBeforeItsIngestReceivesTheConnectOrThePublish) {
    test::Collected<QString> lines;
    const platform::Subscription watcher = watchConsole([&](const QString& line) { lines.add(line); });
    SelfSignedIngest ingest;
    LinkBreaker breaker;
    EXPECT_EQ(RtmpLink::connect(QString::fromStdString(ingest.url() + "/v77-secret-key"), breaker), nullptr);

    const std::string received = ingest.received();
    for (const char* word : {"connect", "publish", "v77-secret-key", "tcUrl"}) {
        EXPECT_EQ(received.find(word), std::string::npos) << word << " in " << received.size() << " bytes";
    }
    EXPECT_EQ(ingest.connections(), 0);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_THAT(lines.all().front().toStdString(),
                testing::HasSubstr("asks for rtmps, whose certificate librtmp does not check"));
}

// What an ingest sends once the publish is taken is never read, neither by librtmp nor by the publisher:
// the live goes on, and a stop ends it at once.
TEST(IngestAnswers, AnswersThatLibrtmpCannotReadInTheLiveLeaveItAsItIs) {
    constexpr std::size_t liveBytes = 64 << 10;
    const std::string answers[] = {test::answerThatRecurses(), test::answerThatSwells()};
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.size());
        struct Delegate : JXStreamSocketDelegate {
            void socketStatus(JXStreamSocket&, JXLiveState status) override { states.add(status); }
            test::Collected<JXLiveState> states;
        } delegate;
        standins::HostileRtmp server({.behaviour = Behaviour::takesPublish, .answer = answer});
        JXLiveStreamInfo stream;
        stream.url = QString::fromStdString(server.url() + "/v77");
        const std::size_t memoryBefore = peakMemoryBytes();
        JXStreamRTMPSocket socket(stream, 1s, 1);
        socket.setDelegate(&delegate);
        socket.start();
        ASSERT_TRUE(
            test::waitUntil([&] { return delegate.states.size() >= 2; }, RtmpLink::connectLimit + 5s));
        ASSERT_EQ(delegate.states.all()[1], JXLiveState::connected);
        std::uint64_t timestampMs = 0;
        const auto sent = [&] {
            auto frame = std::make_unique<JXAudioFrame>();
            frame->audioInfo = std::string("\x12\x10", 2);
            frame->data = std::string(512, '\x21');
            frame->timestamp = timestampMs += 23;
            socket.sendFrame(std::move(frame));
            return server.connections().front().bytesAfterAnswer > liveBytes;
        };
        ASSERT_TRUE(test::waitUntil(sent, 20s));
        const auto stopping = std::chrono::steady_clock::now();
        socket.stop();
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, JXStreamRTMPSocket::flushLimit + 1s);
        const std::size_t memoryRise = peakMemoryBytes() - memoryBefore;
        RecordProperty(answer.size() == 36 ? "peakMemoryRiseKiBRecursing" : "peakMemoryRiseKiBSwelling",
                       static_cast<int>(memoryRise >> 10));
        EXPECT_LT(memoryRise, memoryRiseLimitBytes);
        EXPECT_THAT(delegate.states.all(), testing::Not(testing::Contains(JXLiveState::reconnecting)));
        EXPECT_THAT(delegate.states.all(), testing::Not(testing::Contains(JXLiveState::error)));
        EXPECT_EQ(server.connections().size(), 1U);
    }
}

}  // namespace
}  // namespace kx
