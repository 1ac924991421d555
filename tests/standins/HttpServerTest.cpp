/*
 * Posts forms over TLS to a server started for each test, and compares what curl gets with what
 * the server recorded. The fixture makes a certificate authority, gives it to the server and adds
 * one route, which answers with the form's "a". Faults scripted for a path are used up in the
 * order given, after which the route answers again. The server's record of requests also tells a
 * test when a request that is being held has arrived.
 */
#include <future>

#include <curl/curl.h>
#include <gmock/gmock.h>

#include "platform/core/UniqueHandle.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/HttpServer.h"
#include "standins/base/StandinError.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

// A transfer that fails before any response leaves the status at 0, so a broken connection shows
// in the error and an HTTP failure in the status.
struct Outcome {
    CURLcode error = CURLE_OK;
    long status = 0;
    std::string body;
};

Outcome post(const std::string& url, const std::string& form, const CertificateAuthority& trusted) {
    const platform::UniqueHandle<CURL, curl_easy_cleanup> curl(curl_easy_init());
    Outcome outcome;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, trusted.caFile.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &outcome.body);
    // The plus turns the lambda into a plain function pointer, which curl's variadic call needs.
    // Curl passes the byte count as the third argument, the second being 1, and takes any other
    // return value as a failed write.
    curl_easy_setopt(
        curl.get(), CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t, size_t size, std::string* body) {
            body->append(bytes, size);
            return size;
        });
    outcome.error = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
    return outcome;
}

class HttpServerTest : public testing::Test {
protected:
    HttpServerTest() {
        server.route("/echo*",
                     [](const HttpRequest& request) { return HttpReply{.body = request.parameter("a")}; });
    }

    // Declared before the server, which holds its address: it is built first and destroyed last.
    CertificateAuthority authority{test::scratchFolder()};
    HttpServer server{{.tls = &authority}};
};

TEST_F(HttpServerTest, ServesAndRecordsOverTls) {
    const std::string large(100'000, 'x');
    // The value ends at the next "&", not at its second "=": "%E4%B8%BB+=" decodes to "主 =".
    EXPECT_EQ(post(server.url() + "/echo/1?q=a%26b", "a=%E4%B8%BB+=&large=" + large, authority).body, "主 =");
    EXPECT_EQ(post(server.url() + "/other", "", authority).status, 404);
    // Another authority's certificate fails the handshake, so this request is not among those
    // recorded below.
    EXPECT_EQ(post(server.url() + "/echo", "", CertificateAuthority(test::scratchFolder())).error,
              CURLE_PEER_FAILED_VERIFICATION);

    const auto seen = server.requests("/echo*");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/echo/1?q=a%26b");
    EXPECT_EQ(seen[0].query.at("q"), "a&b");
    EXPECT_EQ(seen[0].form.at("large"), large);
}

TEST_F(HttpServerTest, PlaysScriptedFaultsInOrder) {
    server.script("/echo", {.times = 2, .cut = true});
    server.script("/echo", {.reply = HttpReply{500}});
    server.script("/echo", {.hold = true});
    const auto ask = [&] { return post(server.url() + "/echo", "a=1", authority); };
    EXPECT_NE(ask().error, CURLE_OK);
    EXPECT_NE(ask().error, CURLE_OK);
    EXPECT_EQ(ask().status, 500);

    auto held = std::async(std::launch::async, ask);
    // Two cut, one answered with 500 and the held one make four. Waiting for the fourth ensures
    // that it has taken the hold before the next request is sent.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 4; }));
    EXPECT_EQ(ask().body, "1");
    EXPECT_EQ(held.wait_for(std::chrono::seconds{0}), std::future_status::timeout);
    server.release();
    EXPECT_EQ(held.get().body, "1");
}

TEST_F(HttpServerTest, NamesAPortThatIsInUse) {
    EXPECT_THAT([&] { HttpServer({.port = server.port()}); },
                testing::ThrowsMessage<StandinError>(testing::HasSubstr(std::to_string(server.port()))));
}

}  // namespace
}  // namespace standins
