#include <future>
#include <mutex>

#include <gmock/gmock.h>

#include "framework/xplatform/net/Envelope.h"
#include "framework/xplatform/net/HttpCenter.h"
#include "platform/core/Encoding.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/ChildProcess.h"
#include "standins/base/HttpServer.h"
#include "standins/base/TcpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/framework/Tasks.h"

namespace kelu {
namespace {

using standins::FrameworkService;
using standins::HttpFault;
using testing::ElementsAre;

TEST(Envelope, TheOpensslCommandDecryptsIt) {
    const test::FrozenClock clock;
    platform::clock::setWallTime(std::chrono::system_clock::from_time_t(1500000000));
    JsonObject document;
    KeluAddCommonFiled(
        document, {*AppCredentials::FromSign(7, std::string(16, 'a') + std::string(16, 'b')), 9, 2}, "", 3);
    const auto body = BuildReqFromJson(document);
    ASSERT_TRUE(body.starts_with("s="));
    EXPECT_EQ(BuildReqFromJson(document, EnvelopeForm::json), R"({"s":")" + body.substr(2) + R"("})");

    const auto file = test::scratchFolder() / "cipher";
    platform::writeFile(file, *platform::fromHex(body.substr(2)));
    const auto key = platform::toHex(platform::settings().text("framework.envelopeKey"));
    std::string expected =
        R"({"signature":"1fd6a9a82bfac06d21887028110ba72f","timestamp":1500000000,"appid":7,)"
        R"("session_secret":"","AppSecret":"62626262626262626262626262626262","seq":3,)"
        R"("version":9,"biz_type":2})";
    expected.resize((expected.size() + 15) / 16 * 16, ' ');
    EXPECT_EQ(
        standins::runProgram({"openssl", "aes-128-cbc", "-d", "-nopad", "-K", key, "-iv", key, "-in", file})
            .output,
        expected);
}

TEST(ServiceReply, TurnsEachOutcomeIntoOneCode) {
    const std::tuple<std::uint32_t, const char*, std::uint32_t> cases[] = {
        {0, "", 0},
        {0, R"({"code":0})", 0},
        {0, R"({"code":"5"})", 1048581},
        {0, "<html>", unreadableReplyError},
        {7, "", 4103},
        {4294967295, "", 4294967295},
        {1000000404, R"({"code":5})", 1000000404},
    };
    for (const auto& [error, body, expected] : cases) {
        EXPECT_EQ(ServiceReply({.body = body, .error = error}).error, expected) << error << ' ' << body;
    }
}

struct HttpCenterTest : testing::Test, test::ServiceFixture, IKeluHttpCenterCallback {
    HttpCenterTest() {
        resultTask.Start();
        center.Init(&runner, &resultTask);
        center.SetCallback(this);
    }

    bool OnHttpRequestError(std::uint32_t, std::uint32_t, int tries) override {
        questions.push_back(tries);
        return true;
    }

    /// A second completion would make the promise throw.
    std::future<HttpResult> start(const std::string& url) {
        const auto result = std::make_shared<std::promise<HttpResult>>();
        center.StartRequest(
            [url, sender = RequestSender{*AppCredentials::FromSign(appId, sign)}](auto seq,
                                                                                  CKeluHttpClient& client) {
                JsonObject request;
                KeluAddCommonFiled(request, sender, std::nullopt, seq);
                return client.Post(url, BuildReqFromJson(request, EnvelopeForm::json), true);
            },
            [this, result](const HttpResult& outcome) {
                EXPECT_TRUE(resultTask.IsCurrent());
                result->set_value(outcome);
            });
        return result->get_future();
    }
    HttpResult post() { return start(service.http().url() + "/echo").get(); }

    FrameworkService::Registration echo = service.handle(
        "/echo", [](const standins::ServiceCall& call) { return FrameworkService::success(call.body); });
    std::string sign = appSign;
    std::vector<int> questions;
    std::uint32_t lastSeq = 0;
    CKELUTaskIO resultTask{"result"};
    CKeluQueueRunner runner;
    CKeluHttpCenter center{{"rhc", [this] { return ++lastSeq; }, false, true}};
};

TEST_F(HttpCenterTest, TheServiceAnswersASignedRequestAndRefusesAnother) {
    const auto result = post();
    EXPECT_EQ(result.error, 0U);
    EXPECT_EQ(CKeluJson(result.body)["data"]["seq"].AsUInt(), result.seq);
    EXPECT_EQ(service.calls().at(0).http.header("content-type"), "application/json; charset=utf-8");

    for (const std::size_t wrongByte : {0, 31}) {
        sign = appSign;
        sign[wrongByte] ^= 1;
        EXPECT_EQ(ServiceReply(post()).error,
                  ServiceReply::serviceErrorFlag | FrameworkService::badSignature);
    }
    EXPECT_EQ(start("").get().error, httpNotPreparedError);
}

TEST_F(HttpCenterTest, AnHttpStatusIsNeverRetried) {
    service.http().script("/echo", {.reply = standins::HttpReply{500, "broken"}});
    const auto result = post();
    EXPECT_EQ(result.error, 1000000500U);
    EXPECT_EQ(result.body, "broken");
    EXPECT_THAT(questions, ElementsAre());
}

TEST_F(HttpCenterTest, ACutConnectionIsTriedSixTimesAtMostUnderOneNumber) {
    service.http().script("/echo", {.times = 8, .cut = true});
    const auto failed = post();
    EXPECT_TRUE(IsTCPConnectionError(failed.error));
    EXPECT_EQ(failed.retryCount, 5);
    EXPECT_EQ(service.calls().size(), 6U);

    const auto third = post();
    EXPECT_EQ(third.error, 0U);
    EXPECT_EQ(third.retryCount, 2);
    EXPECT_EQ(service.calls().back().body["seq"], third.seq);
    EXPECT_THAT(questions, ElementsAre(1, 2, 3, 4, 5, 6, 1, 2));

    center.SetCallback(nullptr);
    service.http().script("/echo", {.cut = true});
    EXPECT_NE(post().error, 0U);
}

TEST_F(HttpCenterTest, RefusesAnUntrustedCertificateAndALocalFile) {
    constexpr std::uint32_t unsupportedProtocol = 1;
    constexpr std::uint32_t verificationFailed = 60;
    center.SetCallback(nullptr);
    const standins::CertificateAuthority stranger(test::scratchFolder());
    platform::settings().set("tls.caFile", stranger.caFile.string());
    EXPECT_EQ(post().error, verificationFailed);
    EXPECT_TRUE(service.calls().empty());
    EXPECT_EQ(start("file:///etc/hosts").get().error, unsupportedProtocol);
}

// Only a certificate that the named authority signed for this host, and that holds now, is taken.
TEST_F(HttpCenterTest, RefusesACertificateForAnotherHostOneExpiredAndOneSignedByItself) {
    constexpr std::uint32_t verificationFailed = 60;
    using Flaw = standins::CertificateAuthority::Flaw;
    center.SetCallback(nullptr);
    for (const Flaw flaw : {Flaw::none, Flaw::otherHost, Flaw::expired, Flaw::selfSigned}) {
        SCOPED_TRACE(static_cast<int>(flaw));
        const standins::CertificateAuthority authority(test::scratchFolder(), flaw);
        platform::settings().set("tls.caFile", authority.caFile.string());
        standins::HttpServer host({.tls = &authority});
        host.route("/echo",
                   [](const standins::HttpRequest&) { return standins::HttpReply{.body = R"({"code":0})"}; });
        EXPECT_EQ(start(host.url() + "/echo").get().error, flaw == Flaw::none ? 0U : verificationFailed);
        EXPECT_EQ(host.requests().size(), flaw == Flaw::none ? 1U : 0U);
    }
}

// A redirect from the service to a plain port that answers as if it were the service.
TEST_F(HttpCenterTest, ARedirectToPlainHttpFailsAndSendsNothingThere) {
    constexpr std::uint32_t unsupportedProtocol = 1;
    std::mutex mutex;
    std::string heardInClear;
    const standins::TcpServer plain({}, [&](const std::shared_ptr<standins::TcpConnection>& connection) {
        while (const auto bytes = connection->readSome()) {
            const std::scoped_lock lock(mutex);
            heardInClear += *bytes;
            connection->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"code\":0}");
        }
    });
    center.SetCallback(nullptr);
    const std::string clear = "://127.0.0.1:" + std::to_string(plain.port()) + "/echo";
    for (const auto& [status, scheme] :
         {std::pair{301, "http"}, {302, "http"}, {307, "http"}, {308, "HTTP"}}) {
        const auto location = scheme + clear;
        service.http().script("/echo",
                              {.reply = standins::HttpReply{status, "", "", {{"Location", location}}}});
        EXPECT_EQ(post().error, unsupportedProtocol) << status;
    }
    const std::scoped_lock lock(mutex);
    EXPECT_EQ(heardInClear, "");

    service.http().script("/moved", {.reply = standins::HttpReply{307, "", "", {{"Location", "/echo"}}}});
    const auto moved = start(service.http().url() + "/moved").get();
    EXPECT_EQ(moved.error, 0U);
    EXPECT_EQ(CKeluJson(moved.body)["data"]["seq"].AsUInt(), moved.seq);
}

TEST_F(HttpCenterTest, ARequestOutlastsUnInitAndAHeldOneDiesWithTheCentre) {
    auto last = start(service.http().url() + "/echo");
    center.UnInit();
    EXPECT_EQ(last.get().error, 0U);

    service.http().script("/echo", {.hold = true});
    start(service.http().url() + "/echo");
    EXPECT_EQ(waitForCalls("/echo", 2).size(), 2U);
}

TEST_F(HttpCenterTest, ASilentServerTimesOutEvenAfterTheClockJumped) {
    constexpr std::uint32_t timedOut = 28;
    std::promise<std::uint32_t> error;
    center.SetCallback(nullptr);
    service.http().script("/echo", {.times = HttpFault::always, .hold = true});
    center.StartRequest(
        [&](auto, CKeluHttpClient& client) {
            client.SetTimeout(400);
            return client.Get(service.http().url() + "/echo");
        },
        [&](const HttpResult& result) { error.set_value(result.error); });
    auto outcome = error.get_future();
    while (outcome.wait_for(std::chrono::milliseconds{50}) != std::future_status::ready) {
        platform::clock::advance(std::chrono::minutes{1});
    }
    EXPECT_EQ(outcome.get(), timedOut);
    test::drain(resultTask);
}

}  // namespace
}  // namespace kelu
