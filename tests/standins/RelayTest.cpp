/*
 * Sends bytes through a relay to a server that echoes them, and checks what arrives on each side
 * when the relay stalls, throttles, cuts or refuses. The fixture builds a new echo server and
 * relay for each test, so settings and connection numbers start afresh.
 */
#include <future>

#include <gtest/gtest.h>

#include "standins/base/Relay.h"
#include "standins/base/TcpServer.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

using namespace std::chrono_literals;

class RelayTest : public testing::Test {
protected:
    // Declared before the relay, which needs its port. The loop echoes until a read yields
    // nothing.
    TcpServer echo{{}, [](const auto& client) {
                       while (const auto bytes = client->readSome()) {
                           client->write(*bytes);
                       }
                   }};
    Relay relay{echo.port()};
};

TEST_F(RelayTest, HoldsBytesDuringAStallAndLosesNone) {
    relay.setPieceBytes(3);
    relay.setStalled(true);
    const auto client = TcpConnection::connect(relay.port());
    client->write("hello relay");
    // The read blocks during the stall, so it waits on its own thread while the test lifts the
    // stall.
    auto answer = std::async(std::launch::async, [&] { return client->readExactly(11); });
    EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
    relay.setStalled(false);
    EXPECT_EQ(answer.get(), "hello relay");
    EXPECT_EQ(relay.sentByClient(0), "hello relay");
}

TEST_F(RelayTest, AThrottleHoldsBackWhatExceedsItsRate) {
    relay.setBytesPerSecond(100);
    const auto client = TcpConnection::connect(relay.port());
    client->write(std::string(20'000, 'x'));
    ASSERT_TRUE(client->readExactly(10));
    // At 100 bytes a second, 10,000 would take 100 seconds, so the bound leaves ample room for a
    // slow machine.
    EXPECT_LT(relay.sentByClient(0).size(), 10'000u);
}

TEST_F(RelayTest, CutsAndRefuses) {
    const auto stalled = TcpConnection::connect(relay.port());
    ASSERT_TRUE(test::waitUntil([&] { return relay.openConnectionCount() == 1; }));
    relay.setStalled(true);
    // 64 MiB is meant to outgrow the socket buffers, so that the write is still blocked when the
    // cut ends it.
    auto flood = std::async(std::launch::async, [&] { return stalled->write(std::string(64 << 20, 'x')); });
    relay.cut();
    EXPECT_FALSE(flood.get());
    relay.setStalled(false);

    relay.setCutAfterBytes(4);
    const auto limited = TcpConnection::connect(relay.port());
    limited->write("too long");
    EXPECT_EQ(limited->readExactly(8), std::nullopt);
    // Index 1, as the stalled connection was 0. Four of the eight bytes pass, so the read of eight
    // yields nothing.
    EXPECT_EQ(relay.sentByClient(1), "too ");

    relay.setRefusing(true);
    // A refusing relay still gives a connection, which then ends without data; a closed port gives
    // none.
    EXPECT_EQ(TcpConnection::connect(relay.port())->readSome(), std::nullopt);
    EXPECT_EQ(TcpConnection::connect(ClosedPort().port()), nullptr);
}

}  // namespace
}  // namespace standins
