#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <netdb.h>

#include "platform/net/WebClient.h"
#include "standins/base/HttpServer.h"
#include "standins/base/TcpServer.h"

namespace {

using namespace std::chrono_literals;

/// How long a name under ".slow.test" takes to resolve, to the loopback address: as a name server that
/// answers late.
constexpr auto slowNameTime = 5s;

}  // namespace

// Stands in for the C library's resolver in this test program, which is the one that the web client's
// resolver threads call.
extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result) {
    using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto resolve = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node != nullptr && std::string_view(node).ends_with(".slow.test")) {
        std::this_thread::sleep_for(slowNameTime);
        return resolve("127.0.0.1", service, hints, result);
    }
    return resolve(node, service, hints, result);
}

namespace {

using platform::net::WebAnswer;
using platform::net::WebClient;

constexpr std::int64_t maxBodyBytes = 1000;

// A name that resolves slowly is part of its request's time, which its caller counts from "started", and it
// holds one of its host's connections; ending such requests then stops no other until their names have come.
TEST(WebClient, ANameThatResolvesSlowlyCountsInItsTimeAndHoldsUpNoOther) {
    standins::HttpServer server({});
    server.route("/q", [](const standins::HttpRequest&) { return standins::HttpReply{.body = "{}"}; });
    WebClient& client = WebClient::shared();

    const auto started = std::make_shared<std::atomic<int>>(0);
    std::vector<WebClient::Id> slow;
    for (int index = 0; index <= WebClient::maxHostConnections; ++index) {
        slow.push_back(client.start({.url = "http://name.slow.test:" + std::to_string(server.port()) + "/q",
                                     .maxBodyBytes = maxBodyBytes},
                                    {.started = [started] { ++*started; }}));
    }
    const auto waitedUntil = std::chrono::steady_clock::now() + slowNameTime / 2;
    while (*started < WebClient::maxHostConnections && std::chrono::steady_clock::now() < waitedUntil) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(*started, WebClient::maxHostConnections);
    for (const WebClient::Id id : slow) {
        client.cancel(id);
    }

    const auto ended = std::make_shared<std::promise<WebAnswer>>();
    client.start({.url = server.url() + "/q", .maxBodyBytes = maxBodyBytes},
                 {.ended = [ended](WebAnswer answer) { ended->set_value(std::move(answer)); }});
    auto answer = ended->get_future();
    ASSERT_EQ(answer.wait_for(slowNameTime / 2), std::future_status::ready);
    const WebAnswer other = answer.get();
    EXPECT_EQ(other.failure, platform::net::WebFailure::none) << other.error;
    EXPECT_EQ(other.body, "{}");
}

}  // namespace

namespace {

// A request that allows a body larger than memory makes no room for more than a few MB of one at once,
// whatever its head announces: a body announced at 4 EB that ends after three bytes fails as cut short.
TEST(WebClient, AHugeAnnouncedLengthMakesRoomForNoMoreThanABoundedStart) {
    const standins::TcpServer server({}, [](const std::shared_ptr<standins::TcpConnection>& connection) {
        connection->readSome();
        connection->write("HTTP/1.1 200 OK\r\nContent-Length: 4000000000000000000\r\n\r\nabc");
    });
    const auto ended = std::make_shared<std::promise<WebAnswer>>();
    WebClient::shared().start({.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/huge",
                               .maxBodyBytes = std::numeric_limits<std::int64_t>::max() / 2},
                              {.ended = [ended](WebAnswer answer) { ended->set_value(std::move(answer)); }});
    auto answer = ended->get_future();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    const WebAnswer cut = answer.get();
    EXPECT_NE(cut.failure, platform::net::WebFailure::none);
    EXPECT_TRUE(cut.body.empty());
}

}  // namespace
