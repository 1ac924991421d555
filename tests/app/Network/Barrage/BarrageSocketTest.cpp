#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "app/Network/Barrage/BarrageSocket.h"
#include "platform/core/UniqueHandle.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Wait.h"
#include "tests/support/chat/ChatTest.h"

namespace {

using namespace std::chrono_literals;
using platform::FileDescriptor;

/// A loopback socket that listens with the given backlog, and never waits in accept; its port.
struct Listening {
    explicit Listening(int backlog)
        : socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket.get(), backlog), 0);
        EXPECT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
    }

    FileDescriptor socket;
    quint16 port = 0;
};

/// As /proc/net/tcp lists the states of sockets.
enum class TcpState { established = 1, synSent = 2, finWait1 = 4 };

/// The sockets of this machine to the port in that state, as the kernel lists them.
int socketsTo(quint16 port, TcpState state) {
    std::ifstream table("/proc/net/tcp");
    const std::string remote = QString("0100007F:%1").arg(port, 4, 16, QChar('0')).toUpper().toStdString();
    const std::string code = QString("%1").arg(static_cast<int>(state), 2, 10, QChar('0')).toStdString();
    std::string line;
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number;
        std::string local;
        std::string peer;
        std::string found;
        fields >> number >> local >> peer >> found;
        count += peer == remote && found == code;
    }
    return count;
}

class BarrageSocket : public test::ChatTest {
protected:
    void open(quint16 port) {
        socket.emplace("127.0.0.1", port,
                       kx::BarrageSocket::Events{
                           .refused = [this](const QString& error) { errors << "refused " + error; },
                           .connected = [this] { ++connections; },
                           .read = [](std::string_view) { return false; },
                           .disconnected = [this](const QString& error) { errors << error; }});
    }

    std::optional<kx::BarrageSocket> socket;
    int connections = 0;
    QStringList errors;
};

// The log tells a loss in the words it always had: a reset, too, reads as the server's close.
TEST_F(BarrageSocket, TellsEachLossInTheWordsOfTheLog) {
    enum class Server { gone, closes, resets };
    for (const Server server : {Server::gone, Server::closes, Server::resets}) {
        errors.clear();
        auto listening = std::make_optional<Listening>(8);
        const quint16 port = listening->port;
        if (server == Server::gone) {
            listening.reset();
        }
        open(port);
        if (server != Server::gone) {
            // The socket connects once the main thread has the address.
            FileDescriptor accepted;
            ASSERT_TRUE(test::waitUntil([&] {
                accepted = FileDescriptor(::accept4(listening->socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
                return accepted.get() >= 0;
            }));
            if (server == Server::resets) {
                const linger abort{.l_onoff = 1, .l_linger = 0};
                ASSERT_EQ(::setsockopt(accepted.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
            }
        }
        ASSERT_TRUE(test::waitUntil([&] { return !errors.isEmpty(); })) << static_cast<int>(server);
        EXPECT_EQ(errors, QStringList(server == Server::gone ? "Connection refused"
                                                             : "The remote host closed the connection"))
            << static_cast<int>(server);
        socket.reset();
    }
}

// A server whose backlog is full never answers the connect: the time-out ends the attempt itself, which
// then neither connects later nor stays in the kernel's table.
TEST_F(BarrageSocket, AConnectThatTimesOutIsGivenUp) {
    const Listening listening(0);
    // What the full backlog holds, and what waits beyond it.
    std::vector<FileDescriptor> fillers;
    for (int filler = 0; filler < 3; ++filler) {
        fillers.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(listening.port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        ::connect(fillers.back().get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(100ms);
    const int before = socketsTo(listening.port, TcpState::synSent);
    open(listening.port);
    ASSERT_TRUE(test::waitUntil([&] { return socketsTo(listening.port, TcpState::synSent) > before; }));
    test::advance(8s);
    EXPECT_EQ(errors, QStringList("Connecting timed out"));
    EXPECT_TRUE(test::waitUntil([&] { return socketsTo(listening.port, TcpState::synSent) == before; }));
    test::runFor(100ms);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(errors, QStringList("Connecting timed out"));
}

}  // namespace

namespace {

// A server that never reads holds a closed socket for the 5 s that it may take to send what was written,
// and no longer.
TEST_F(BarrageSocket, AServerThatNeverReadsHoldsTheCloseFiveSeconds) {
    const Listening listening(8);
    open(listening.port);
    FileDescriptor accepted;
    ASSERT_TRUE(test::waitUntil([&] {
        accepted = FileDescriptor(::accept4(listening.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        return accepted.get() >= 0;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return connections == 1; }));
    // More than the buffers of both ends hold.
    const QByteArray chunk(1 << 20, 'x');
    for (int count = 0; count < 64; ++count) {
        socket->write(chunk);
    }
    const auto start = std::chrono::steady_clock::now();
    socket.reset();
    EXPECT_FALSE(test::waitUntil([&] { return socketsTo(listening.port, TcpState::established) == 0; }, 4s));
    EXPECT_TRUE(test::waitUntil([&] { return socketsTo(listening.port, TcpState::finWait1) == 1; }, 10s));
    std::cout << "closed after " << (std::chrono::steady_clock::now() - start) / 1ms << " ms\n";
    EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
