/*
 * Connects to a local server, sends a request and collects the reply, with the fixture as the sink
 * of both the connector and the socket. Connecting leads to OnConnected, which passes the
 * descriptor to a new socket; OnSend then empties unsent, and OnRecv and OnClose fill received.
 * The callbacks run on the task, so tests look at the strings after ends() has seen both objects
 * gone.
 */
#include <gmock/gmock.h>
#include <sys/socket.h>

#include "framework/xplatform/common/TCPCnnSocket.h"
#include "framework/xplatform/common/TCPSocket.h"
#include "standins/base/HttpServer.h"
#include "tests/support/Wait.h"
#include "tests/support/framework/Tasks.h"

namespace kelu {
namespace {

/// Sends one text and reads to the end, destroying each socket inside its own callback.
struct SocketTest : testing::Test, CKELUITCPCnnSocketSink, CKELUITCPSocketSink {
    SocketTest() { task.Start(); }

    // The result says whether the attempt began; its outcome comes later through OnConnected.
    bool connect(const std::string& ip, int port) {
        return test::runOn(task, [&] {
            connector = KELUCreateNoneProxyCnnTCPSocket();
            connector->SetSink(this);
            return connector->Connect(ip, static_cast<std::uint16_t>(port), 30'000);
        });
    }
    void attach(platform::FileDescriptor descriptor) {
        socket = KELUCreateTCPSocket();
        socket->SetSink(this);
        socket->Attach(std::move(descriptor));
        // Events are asked for last, when the sink and the descriptor are in place.
        socket->SelectEvent(socketRead | socketWrite);
    }
    bool ends() {
        return test::waitUntil([&] { return test::runOn(task, [&] { return !connector && !socket; }); });
    }

    void OnConnected(bool success, CKELUTCPCnnSocket*) override {
        if (success) {
            // The descriptor has to leave the connector before the reset below destroys it.
            attach(connector->Detach());
        }
        connector.reset();
    }
    void OnSend(CKELUTCPSocket*) override {
        unsent.erase(0, static_cast<std::size_t>(socket->Send(unsent.data(), unsent.size())));
        // Send may take only part of the text. Write events stop once nothing is left, since a
        // writable socket would go on reporting them.
        socket->SelectEvent(unsent.empty() ? socketRead : socketRead | socketWrite);
    }
    void OnRecv(CKELUTCPSocket*) override {
        std::string bytes(socket->GetUnReadDataLen(), '\0');
        EXPECT_EQ(socket->Recv(bytes.data(), bytes.size()), std::ssize(bytes));
        if ((received += bytes) == "quit") {
            socket.reset();
        }
    }
    void OnClose(CKELUTCPSocket*) override {
        received += "<closed>";
        socket.reset();
    }

    std::string unsent = "GET /hello HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";
    std::string received;
    std::unique_ptr<CKELUTCPCnnSocket> connector;
    std::unique_ptr<CKELUTCPSocket> socket;
    // Declared last and so destroyed first, before the members its callbacks use.
    CKELUTaskIO task{"io"};
};

TEST_F(SocketTest, DeliversEveryByteBeforeTheClose) {
    const std::string body(300'000, 'x');
    standins::HttpServer server({});
    server.route("/hello", [&](const auto&) { return standins::HttpReply{200, body}; });
    ASSERT_TRUE(connect("127.0.0.1", server.port()));
    ASSERT_TRUE(ends());
    EXPECT_TRUE(received.ends_with(body + "<closed>"));
}

TEST_F(SocketTest, ARefusalReachesTheSinkAndANameIsNoAddress) {
    EXPECT_FALSE(connect("localhost", 1));
    ASSERT_TRUE(connect("127.0.0.1", 1));
    ASSERT_TRUE(ends());
    EXPECT_EQ(received, "");
}

TEST_F(SocketTest, ASocketDestroyedWhileReadingIsNotAskedToWrite) {
    // Hides the method of the same name, hence this->ends() below.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const platform::FileDescriptor peer(ends[0]);
    // Written before the socket is attached, so its first event finds it readable and writable at
    // once. OnRecv destroys it, and the untouched request shows that OnSend did not follow.
    ASSERT_EQ(::write(peer.get(), "quit", 4), 4);
    test::runOn(task, [&] { attach(platform::FileDescriptor(ends[1])); });
    ASSERT_TRUE(this->ends());
    EXPECT_FALSE(unsent.empty());
}

}  // namespace
}  // namespace kelu
