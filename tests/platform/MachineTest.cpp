#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/UniqueHandle.h"
#include "platform/device/Location.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"
#include "tests/support/Wait.h"

namespace platform {
namespace {

using testing::ElementsAre;

TEST(Permissions, TheUserIsAskedOnceAndTheSettingHasTheLastWord) {
    std::vector<permissions::Answer> prompts;
    permissions::setPrompt([&](Permission, permissions::Answer answer) { prompts.push_back(answer); });
    std::vector<bool> answers;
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

TEST(Location, NeedsThePermissionAndAKnownPlace) {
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

// The servers of a developer's machine listen on loopback, as the stand-ins do.
TEST(Machine, TrafficOverLoopbackIsWhatTheProcessMovesThere) {
    constexpr std::size_t payloadBytes = 1 << 20;
    const FileDescriptor listener(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener.get(), 1), 0);
    ASSERT_EQ(getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    const FileDescriptor client(socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_EQ(connect(client.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
    const FileDescriptor server(accept(listener.get(), nullptr, nullptr));

    const std::uint64_t before = machine().trafficBytes();
    std::thread reader([&] {
        std::vector<char> buffer(64 * 1024);
        for (std::size_t got = 0; got < payloadBytes;) {
            const auto read = recv(server.get(), buffer.data(), buffer.size(), 0);
            ASSERT_GT(read, 0);
            got += static_cast<std::size_t>(read);
        }
    });
    const std::string payload(payloadBytes, 'x');
    for (std::size_t sent = 0; sent < payloadBytes;) {
        const auto wrote = send(client.get(), payload.data() + sent, payloadBytes - sent, 0);
        ASSERT_GT(wrote, 0);
        sent += static_cast<std::size_t>(wrote);
    }
    reader.join();
    // Both ends are ours, and each byte counts once.
    EXPECT_TRUE(test::waitUntil([&] { return machine().trafficBytes() - before >= payloadBytes; }));
    EXPECT_LT(machine().trafficBytes() - before, payloadBytes * 3 / 2);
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

TEST(Machine, RefusesAnUnknownChoice) {
    settings().set("device.audioRoute", "loud");
    EXPECT_THAT([] { machine(); },
                testing::ThrowsMessage<SettingsError>(testing::HasSubstr("device.audioRoute")));
}

}  // namespace
}  // namespace platform
