#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/UniqueHandle.h"
#include "platform/device/Location.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/device/SocketListing.h"
#include "platform/storage/Settings.h"
#include "tests/support/KeptSettings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace platform {
namespace {

using testing::ElementsAre;

/// The prompt that a case installs answers into that case's own state, and the settings that it gives and
/// the decisions that the defaults remember are its own: all end with it, also when it fails half-way.
class Permissions : public testing::Test {
protected:
    ~Permissions() override {
        // A prompt left unanswered would leave its requests waiting, and those of the next case behind them.
        for (const permissions::Answer& prompt : prompts) {
            prompt(false);
        }
        permissions::setPrompt({});
    }

    std::vector<permissions::Answer> prompts;
    std::vector<bool> answers;

private:
    test::KeptSettings keptSettings_;
    const test::FreshFolders folders_;
};

/// A place is known from the settings and given with the permission, both the case's own.
class Location : public Permissions {};

TEST_F(Permissions, TheUserIsAskedOnceAndTheSettingHasTheLastWord) {
    permissions::setPrompt([&](Permission, permissions::Answer answer) { prompts.push_back(answer); });
    const auto request = [&] {
        permissions::request(Permission::camera, [&](bool granted) { answers.push_back(granted); });
        test::settle();
    };
    request();
    request();
    ASSERT_EQ(prompts.size(), 1u);
    prompts[0](false);
    request();
    EXPECT_EQ(permissions::status(Permission::camera), PermissionStatus::denied);

    settings().set("permissions.camera", "granted");
    request();
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_THAT(answers, ElementsAre(false, false, false, true));
}

TEST_F(Location, NeedsThePermissionAndAKnownPlace) {
    const auto locate = [] {
        std::variant<Place, LocationError> result;
        requestLocation([&](auto answer) { result = answer; });
        test::settle();
        return result;
    };
    EXPECT_EQ(std::get<LocationError>(locate()), LocationError::unknown);
    settings().overlayText(R"({"location": {"known": true, "city": "杭州市"}})", "test");
    EXPECT_EQ(std::get<Place>(locate()).city, "杭州市");
    permissions::decide(Permission::location, false);
    EXPECT_EQ(std::get<LocationError>(locate()), LocationError::denied);
}

TEST(Machine, ListsTheKernelsInterfaces) {
    EXPECT_TRUE(std::ranges::any_of(machine().interfaceCounters(),
                                    [](const auto& interface) { return interface.flags & IFF_LOOPBACK; }));
}

TEST(Machine, TrafficCountsWhatTheCountedInterfacesMovedBetweenReadings) {
    std::vector<InterfaceCounters> counters;
    machine().setInterfaceCounterSource([&] { return counters; });
    const auto reading = [&](std::vector<InterfaceCounters> now) {
        counters = std::move(now);
        return machine().trafficBytes();
    };
    constexpr unsigned active = IFF_UP | IFF_RUNNING;
    const auto loopback = [](std::uint64_t bytes, std::uint64_t ownReceived, std::uint64_t ownSent) {
        return InterfaceCounters{"lo", active | IFF_LOOPBACK, bytes, bytes, ownReceived, ownSent};
    };
    const std::uint64_t start =
        reading({{"eth0", active, 100, 50}, loopback(7'000, 0, 0), {"wlan0", 0, 9, 9}});
    EXPECT_EQ(start, 150u);
    const struct {
        std::vector<InterfaceCounters> counters;
        std::uint64_t moved;
        const char* what;
    } steps[] = {
        {{{"eth0", active, 300, 50}, loopback(9'000, 0, 0), {"wlan0", 0, 90, 90}},
         200,
         "others over loopback"},
        {{{"eth0", active, 300, 50}, loopback(12'000, 100, 2'900), {"wlan0", 0, 90, 90}}, 3'000, "our own"},
        {{{"eth0", active, 10, 5}, loopback(12'500, 100, 3'400), {"wlan0", active, 95, 95}},
         510,
         "a new start"},
        {{loopback(12'500, 100, 3'400), {"eth0", active, 20, 5}}, 10, "a missing interface"},
    };
    std::uint64_t total = start;
    for (const auto& step : steps) {
        total += step.moved;
        EXPECT_EQ(reading(step.counters), total) << step.what;
    }
    machine().setInterfaceCounterSource({});
}

/// A connection over loopback between two of the test's own sockets.
struct LoopbackPair {
    FileDescriptor client;
    FileDescriptor server;

    explicit LoopbackPair(int family = AF_INET) {
        const FileDescriptor listener(socket(family, SOCK_STREAM, 0));
        sockaddr_storage address{};
        socklen_t length = sizeof(sockaddr_in);
        if (family == AF_INET6) {
            reinterpret_cast<sockaddr_in6&>(address) = {.sin6_family = AF_INET6,
                                                        .sin6_addr = in6addr_loopback};
            length = sizeof(sockaddr_in6);
        } else {
            reinterpret_cast<sockaddr_in&>(address) = {.sin_family = AF_INET,
                                                       .sin_addr = {htonl(INADDR_LOOPBACK)}};
        }
        EXPECT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener.get(), 1), 0);
        EXPECT_EQ(getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
        client = FileDescriptor(socket(family, SOCK_STREAM, 0));
        EXPECT_EQ(connect(client.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        server = FileDescriptor(accept(listener.get(), nullptr, nullptr));
    }

    /// Sends `bytes` from the client and reads them all at the server.
    void move(std::size_t bytes) const {
        std::thread reader([&] {
            std::vector<char> buffer(64 * 1024);
            for (std::size_t got = 0; got < bytes;) {
                const auto read = recv(server.get(), buffer.data(), buffer.size(), 0);
                ASSERT_GT(read, 0);
                got += static_cast<std::size_t>(read);
            }
        });
        const std::string payload(bytes, 'x');
        for (std::size_t sent = 0; sent < bytes;) {
            const auto wrote = send(client.get(), payload.data() + sent, bytes - sent, 0);
            ASSERT_GT(wrote, 0);
            sent += static_cast<std::size_t>(wrote);
        }
        reader.join();
    }
};

constexpr std::size_t payloadBytes = 1 << 20;

// The servers of a developer's machine listen on loopback, as the stand-ins do.
TEST(Machine, TrafficOverLoopbackIsWhatTheProcessMovesThere) {
    for (const int family : {AF_INET, AF_INET6}) {
        const LoopbackPair pair(family);
        const std::uint64_t before = machine().trafficBytes();
        pair.move(payloadBytes);
        // Both ends are ours, and each byte counts once.
        EXPECT_TRUE(test::waitUntil([&] { return machine().trafficBytes() - before >= payloadBytes; }))
            << "family " << family;
        EXPECT_LT(machine().trafficBytes() - before, payloadBytes * 3 / 2) << "family " << family;
    }
}

// Of two own ends, one alone is counted; when either closes, the other goes on from where it stood, not
// from its start.
TEST(Machine, AnOwnConnectionCountsOnceWhenEitherEndCloses) {
    for (const bool closeClient : {true, false}) {
        LoopbackPair pair;
        const std::uint64_t before = machine().trafficBytes();
        pair.move(payloadBytes);
        ASSERT_TRUE(test::waitUntil([&] { return machine().trafficBytes() - before >= payloadBytes; }));
        (closeClient ? pair.client : pair.server).reset();
        EXPECT_LT(machine().trafficBytes() - before, payloadBytes * 3 / 2)
            << "closing the client: " << closeClient;
    }
}

/// One message of the kernel's socket listing, as bytes: `length` overrides the length that its header
/// states, and `attributeLength` that of the counters' attribute.
std::vector<char> listingMessage(std::uint16_t type, std::optional<std::uint32_t> length = {},
                                 std::optional<std::uint16_t> attributeLength = {}) {
    inet_diag_msg socket{.idiag_family = AF_INET, .idiag_inode = 42};
    socket.id.idiag_sport = htons(5000);
    socket.id.idiag_dport = htons(1935);
    tcp_info info{};
    info.tcpi_bytes_received = 7;
    info.tcpi_bytes_acked = 9;
    const rtattr attribute{attributeLength.value_or(RTA_LENGTH(sizeof info)), INET_DIAG_INFO};
    std::vector<char> bytes(NLMSG_SPACE(sizeof socket + RTA_SPACE(sizeof info)));
    const nlmsghdr header{length.value_or(static_cast<std::uint32_t>(bytes.size())), type, 0, 0, 0};
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &socket, sizeof socket);
    std::memcpy(bytes.data() + NLMSG_LENGTH(sizeof socket), &attribute, sizeof attribute);
    std::memcpy(bytes.data() + NLMSG_LENGTH(sizeof socket) + RTA_LENGTH(0), &info, sizeof info);
    // A message cut short ends where its header says, so that the next one follows it.
    if (length >= NLMSG_HDRLEN && *length < bytes.size()) {
        bytes.resize(NLMSG_ALIGN(*length));
    }
    return bytes;
}

std::vector<char> operator+(std::vector<char> first, const std::vector<char>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each reply lies in a buffer of exactly its size, so that a read past it shows under the address sanitizer.
TEST(SocketListing, EveryLengthInAReplyIsHeldToWhatArrived) {
    const std::vector<char> done = listingMessage(NLMSG_DONE, NLMSG_HDRLEN);
    const std::vector<char> whole = listingMessage(SOCK_DIAG_BY_FAMILY);
    const struct {
        const char* what;
        std::vector<char> reply;
        ListingProgress progress;
        std::vector<std::uint64_t> counters;  ///< Received and sent, of each socket listed.
    } cases[] = {
        {"one socket, then the end",
         whole + std::vector<char>(done.begin(), done.begin() + NLMSG_HDRLEN),
         ListingProgress::done,
         {7, 9}},
        {"more to come", whole + whole, ListingProgress::more, {7, 9, 7, 9}},
        {"a message too short for a socket",
         listingMessage(SOCK_DIAG_BY_FAMILY, NLMSG_LENGTH(4)) + whole,
         ListingProgress::more,
         {7, 9}},
        {"a message longer than the datagram",
         listingMessage(SOCK_DIAG_BY_FAMILY, 64 * 1024),
         ListingProgress::failed,
         {}},
        {"a length shorter than a header",
         listingMessage(SOCK_DIAG_BY_FAMILY, 3),
         ListingProgress::failed,
         {}},
        {"counters that run past the message",
         listingMessage(SOCK_DIAG_BY_FAMILY, {}, 4096),
         ListingProgress::more,
         {0, 0}},
        {"counters shorter than an attribute",
         listingMessage(SOCK_DIAG_BY_FAMILY, {}, 2),
         ListingProgress::more,
         {0, 0}},
        {"a message of another kind", listingMessage(RTM_NEWLINK) + whole, ListingProgress::more, {7, 9}},
        {"an error", listingMessage(NLMSG_ERROR), ListingProgress::failed, {}},
        {"a cut-off header",
         whole + std::vector<char>(whole.begin(), whole.begin() + 8),
         ListingProgress::more,
         {7, 9}},
    };
    for (const auto& [what, reply, progress, counters] : cases) {
        const auto exact = std::make_unique<char[]>(reply.size());
        std::memcpy(exact.get(), reply.data(), reply.size());
        std::vector<ListedSocket> sockets;
        EXPECT_EQ(readListingReply({exact.get(), reply.size()}, sockets), progress) << what;
        std::vector<std::uint64_t> read;
        for (const ListedSocket& socket : sockets) {
            EXPECT_EQ(std::tie(socket.inode, socket.localPort, socket.peerPort), std::tuple(42u, 5000, 1935))
                << what;
            read.insert(read.end(), {socket.bytesReceived, socket.bytesSent});
        }
        EXPECT_EQ(read, counters) << what;
    }
}

/// A child process that holds `pairs` loopback connections until it is destroyed.
class SocketHoarder {
public:
    explicit SocketHoarder(int pairs) {
        int ready[2];
        int hold[2];
        EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(hold, O_CLOEXEC), 0);
        child_ = fork();
        if (child_ == 0) {
            // Only system calls in the child of a process with threads.
            close(hold[1]);
            const int listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
            socklen_t length = sizeof address;
            bind(listener, reinterpret_cast<sockaddr*>(&address), length);
            listen(listener, pairs);
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
            for (int pair = 0; pair < pairs; ++pair) {
                connect(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&address), length);
                accept(listener, nullptr, nullptr);
            }
            const char byte = 1;
            write(ready[1], &byte, 1);
            char ignored;
            read(hold[0], &ignored, 1);
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = FileDescriptor(hold[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
    }

    ~SocketHoarder() {
        hold_ = FileDescriptor();
        int status = 0;
        waitpid(child_, &status, 0);
    }

private:
    pid_t child_ = -1;
    FileDescriptor hold_;
};

// The kernel is asked for this process's ports alone, so that the sockets of another program on the machine
// cost nothing: what it returns stays near what this process holds.
TEST(SocketListing, ListsTheProcesssOwnPortsAlone) {
    constexpr int hoardedPairs = 2000;
    const SocketHoarder hoarder(hoardedPairs);
    const LoopbackPair pair;
    pair.move(1000);
    const auto portOf = [](int descriptor) {
        sockaddr_in name{};
        socklen_t length = sizeof name;
        EXPECT_EQ(getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length), 0);
        return ntohs(name.sin_port);
    };
    const OwnSockets own = ownSockets();
    EXPECT_THAT(own.ipv4Ports, testing::IsSupersetOf({portOf(pair.client.get()), portOf(pair.server.get())}));

    const auto sockets = listTcpSockets(AF_INET, own.ipv4Ports);
    ASSERT_TRUE(sockets);
    EXPECT_LT(sockets->size(), own.inodes.size() + 8);
    EXPECT_TRUE(std::ranges::any_of(*sockets, [&](const ListedSocket& socket) {
        return socket.localPort == portOf(pair.server.get()) && socket.bytesReceived == 1000 &&
               own.inodes.contains(socket.inode);
    }));

    // Over every port the filter finds the other program's sockets. Asked for more ranges than it holds, it
    // joins neighbours and still passes every port asked for.
    std::vector<std::uint16_t> everyPort(65535);
    std::iota(everyPort.begin(), everyPort.end(), std::uint16_t{1});
    const auto all = listTcpSockets(AF_INET, everyPort);
    ASSERT_TRUE(all);
    EXPECT_GE(all->size(), 2u * hoardedPairs);
    std::vector<std::uint16_t> everyOtherPort;
    for (int port = 2 - portOf(pair.server.get()) % 2; port <= 65535; port += 2) {
        everyOtherPort.push_back(static_cast<std::uint16_t>(port));
    }
    const auto joined = listTcpSockets(AF_INET, everyOtherPort);
    ASSERT_TRUE(joined);
    EXPECT_TRUE(std::ranges::any_of(
        *joined, [&](const ListedSocket& socket) { return socket.localPort == portOf(pair.server.get()); }));
    EXPECT_THAT(listTcpSockets(AF_INET6, {}), testing::Optional(testing::IsEmpty()));
}

/// The local port of a socket of either family.
std::uint16_t localPortOf(int descriptor) {
    sockaddr_storage name{};
    socklen_t length = sizeof name;
    EXPECT_EQ(getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length), 0);
    return ntohs(name.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(name).sin6_port
                                            : reinterpret_cast<const sockaddr_in&>(name).sin_port);
}

// The kernel runs the filter: a port at either end of a range passes, its neighbours outside do not, and a
// gap between two ranges refuses, whichever range of several holds the port.
TEST(SocketListing, TheFilterPassesThePortsAskedForAndNoOthers) {
    for (const int family : {AF_INET, AF_INET6}) {
        const LoopbackPair pair(family);
        const std::uint16_t port = localPortOf(pair.server.get());
        const std::uint16_t below = port - 1;
        const std::uint16_t above = port + 1;
        const std::pair<std::vector<std::uint16_t>, bool> cases[] = {
            {{port}, true},
            {{below, port}, true},
            {{port, above}, true},
            {{below, above}, false},
            {{0, below}, false},
            {{above, 65535}, false},
            {{0, port, 65535}, true},
            {{1, 2, port, 7, 65535}, true},
            {{3, 5, below, above, 65534}, false},
        };
        for (const auto& [ports, isListed] : cases) {
            const auto sockets = listTcpSockets(family, ports);
            ASSERT_TRUE(sockets) << family;
            EXPECT_EQ(
                std::ranges::any_of(*sockets, [&](const auto& socket) { return socket.localPort == port; }),
                isListed)
                << "family " << family << ", " << testing::PrintToString(ports);
            for (const ListedSocket& socket : *sockets) {
                EXPECT_THAT(ports, testing::Contains(socket.localPort)) << testing::PrintToString(ports);
            }
        }
    }
}

// Other threads open and close their sockets while the counters are read; under the thread sanitizer a
// reading that touched their descriptors would be reported.
TEST(Machine, ReadingTheCountersLeavesOtherThreadsSocketsAlone) {
    std::atomic<bool> done = false;
    std::thread churn([&] {
        while (!done) {
            const FileDescriptor listener(socket(AF_INET, SOCK_STREAM, 0));
            sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
            socklen_t length = sizeof address;
            bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length);
            listen(listener.get(), 1);
            getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
            const FileDescriptor client(socket(AF_INET, SOCK_STREAM, 0));
            connect(client.get(), reinterpret_cast<sockaddr*>(&address), length);
            const FileDescriptor server(accept(listener.get(), nullptr, nullptr));
        }
    });
    for (int reading = 0; reading < 50; ++reading) {
        machine().interfaceCounters();
    }
    done = true;
    churn.join();
}

// The machine reads its settings when it is made, at its first use in a process: the case makes that first
// use in a process of its own, whatever ran before it in this one.
TEST(Machine, RefusesAnUnknownChoice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto firstUse = [] {
        settings().set("device.audioRoute", "loud");
        try {
            machine();
        } catch (const SettingsError& error) {
            std::cerr << error.what() << '\n';
            std::exit(0);
        }
        std::exit(1);
    };
    EXPECT_EXIT(firstUse(), testing::ExitedWithCode(0), "device\\.audioRoute");
}

}  // namespace
}  // namespace platform
