/*
 * Drives the process's one KXNetworkManager against scripted HTTP servers and deliberately broken
 * ones, and checks which callback a reply ends in and what reaches the wire, the log, the cookie
 * jar and the cache. A request's outcome arrives through an Outcomes object, mostly in a later
 * turn of the event loop, so a case awaits it, and reads the names directly where it must show
 * that something has or has not happened yet. Cases about time freeze the clock and move it by
 * hand. The manager outlives each case, so the fixture puts back what would leak into the next
 * one. CookieJar and KXResponseCache are also tested on their own.
 */
#include <QObject>
#include <QSslCertificate>
#include <atomic>

#include "app/Network/Api/AppLogger.h"
#include "app/Network/Api/Client/CookieJar.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Machine.h"
#include "platform/net/TlsTrust.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "standins/api/HostileServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Turns.h"
#include "tests/support/app/AppTest.h"
#include "tests/support/app/Outcomes.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using Kind = RequestFailure::Kind;

class NetworkManager : public test::AppTest {
protected:
    /// The manager is the process's: what a case sets of it is not what the next case finds.
    ~NetworkManager() override {
        manager.builtinParameters = builtinParameters_;
        // Its cache too: a reply that one case kept would come first in the next case's request of the path.
        manager.cache.removeObjectForKey("p");
    }

    standins::HttpServer& server = api.server();
    KXNetworkManager& manager = KXNetworkManager::defaultManager();
    test::Outcomes<> outcomes;

private:
    // Copied from `manager`, which must therefore be declared above it: members are initialised in
    // the order of their declaration.
    const Parameters builtinParameters_ = manager.builtinParameters;
};

TEST_F(NetworkManager, SortsRepliesByTheirEnvelope) {
    const struct {
        standins::HttpReply reply;
        const char* outcome;
        Kind kind = {};
        std::optional<qint64> code;  ///< Of an error, as ApiReply reads it.
    } cases[] = {
        {{.body = R"({"code":0})"}, "success"},
        {{.body = R"({"code":"0"})", .contentType = "text/html; charset=utf-8"}, "success"},
        {{.body = R"({"code":5})"}, "error"},
        {{.body = R"({"data":1})"}, "failure", Kind::malformed},
        {{.body = R"({"code":null,"data":1})"}, "failure", Kind::malformed},
        {{.body = ""}, "failure", Kind::malformed},
        {{.status = 500, .body = R"({"code":0})"}, "failure", Kind::status},
        {{.body = R"({"code":)"}, "failure", Kind::malformed},
        {{.body = "[1]"}, "failure", Kind::malformed},
        {{.body = "{}", .contentType = "image/png"}, "failure", Kind::contentType},
        // A code must be a whole number, as a number, a text or a boolean.
        {{.body = R"({"code":0.0})"}, "success"},
        {{.body = R"({"code":false})"}, "success"},
        {{.body = R"({"code":true})"}, "error", {}, 1},
        {{.body = R"({"code":-1000})"}, "error", {}, -1000},
        {{.body = R"({"code":" -1005 "})"}, "error", {}, -1005},
        {{.body = R"({"code":9007199254740993})"}, "error", {}, 9007199254740993},
        {{.body = R"({"code":""})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"abc"})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"error"})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"0x64"})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"  "})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"0 1"})"}, "failure", Kind::malformed},
        {{.body = R"({"code":"99999999999999999999"})"}, "failure", Kind::malformed},
        {{.body = R"({"code":0.9})"}, "failure", Kind::malformed},
        {{.body = R"({"code":-0.5})"}, "failure", Kind::malformed},
        {{.body = R"({"code":1e300})"}, "failure", Kind::malformed},
        {{.body = R"({"code":[0]})"}, "failure", Kind::malformed},
    };
    // Each row runs as a get and as a post, hence the two scripted replies. The checks of kind and
    // code after them see what the post left.
    for (const auto& [reply, outcome, kind, code] : cases) {
        SCOPED_TRACE(reply.body);
        server.script("/p", {.times = 2, .reply = reply});
        manager.get("p", KXClientType::api, {}, outcomes.callbacks());
        EXPECT_EQ(outcomes.await(), outcome);
        manager.post("p", KXClientType::api, {}, outcomes.callbacks());
        EXPECT_EQ(outcomes.await(), outcome);
        // Kind{} means that the row names no kind. Among the codes, 9007199254740993 is 2^53 + 1,
        // which a double cannot hold, so it comes out right only if it is never turned into one.
        if (kind != Kind{}) {
            EXPECT_EQ(outcomes.failure.kind, kind);
        }
        if (code) {
            EXPECT_EQ(outcomes.reply.code(), *code);
        }
    }
}

// Qt's parser takes a chunk too large to be read for the end of the body, and reports the empty body that
// is left as whole.
TEST_F(NetworkManager, AReplyWithoutItsEnvelopeIsNoSuccessAndIsNotCached) {
    // The chunk size is 2^63 in hexadecimal, one more than a signed 64-bit number can hold.
    const standins::HostileServer hugeChunk(
        {.wire = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "8000000000000000\r\n{\"code\":0}\r\n0\r\n\r\n"});
    // Asks for caching on purpose, so that an empty cache afterwards shows that the reply was
    // turned away. Both client types are tried because a web get accepts any code, yet must still
    // find a readable one.
    const auto expectMalformedAndNotCached = [&](const std::string& base) {
        manager.setBaseURL(QString::fromStdString(base));
        for (const KXClientType type : {KXClientType::api, KXClientType::web}) {
            manager.get("p", type, {}, outcomes.callbacks(), true);
            EXPECT_EQ(outcomes.await(), "failure");
            EXPECT_EQ(outcomes.failure.kind, Kind::malformed);
        }
        EXPECT_FALSE(manager.cache.objectForKey("p"));
    };
    for (const char* body : {"", R"({"code":"abc"})", R"({"code":0.9})"}) {
        SCOPED_TRACE(body);
        server.script("/p", {.times = 2, .reply = standins::HttpReply{.body = body}});
        expectMalformedAndNotCached(server.url());
    }
    expectMalformedAndNotCached(hugeChunk.url());
    // Two requests, one of each client type, show that the failures came from this server's
    // replies and not from requests that never left.
    EXPECT_EQ(hugeChunk.requests(), 2);
}

TEST_F(NetworkManager, Code100NotifiesFirstAndIsLoggedWithoutTheToken) {
    // The observer and the callbacks write into the same names, which is how the case sees their
    // order: the notification has to come before the error callback.
    const auto observer = platform::notificationCenter().observe(
        KX_NOTIFICATION_USER_SIGN_INVAILD, [&](const std::any&) { outcomes.names += "notified"; });
    test::answerOnce(server, "/p", R"({"code":100,"message":"x"})");
    manager.post("p?sid=secret&a=1", KXClientType::api, {}, outcomes.callbacks());

    EXPECT_EQ(outcomes.await(), "notified error");
    EXPECT_EQ(outcomes.reply.message(), "x");
    // The log gets the path with its query, so the value of sid is masked while the harmless a=1
    // stays readable.
    EXPECT_THAT(console.text(),
                HasSubstr("\n===================\n【x】\n p?sid=***&a=1 \n==================="));
}

TEST_F(NetworkManager, AWebGetHandsAnyCodeToSuccess) {
    test::answerOnce(server, "/p", R"({"code":5})");
    manager.get("p", KXClientType::web, {}, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    // For a client type of value 3 the call gives back nothing, and no reply is awaited.
    EXPECT_FALSE(manager.get("p", KXClientType{3}, {}, outcomes.callbacks()));
}

TEST_F(NetworkManager, GivesUpAfterSixSeconds) {
    const test::FrozenClock frozen;
    server.script("/p", {.hold = true});
    manager.get("p?sid=secret", KXClientType::api, {}, outcomes.callbacks());
    // The request must have reached the server before the clock moves, so that it is the wait for
    // a reply that runs out.
    test::awaitRequest(server, "/p");

    // 5999 ms and then 1 ms more pin the time-out to exactly 6 s.
    test::advance(5999ms);
    EXPECT_EQ(outcomes.names, "");
    test::advance(1ms);
    EXPECT_EQ(outcomes.await(), "failure");
    EXPECT_EQ(outcomes.failure.kind, Kind::timedOut);
    EXPECT_THAT(console.text(), testing::AllOf(HasSubstr("【网络错误】"), Not(HasSubstr("secret"))));
}

TEST_F(NetworkManager, AReplyThatDripsInEndsAtTheDeadlineOfFourTimeOuts) {
    const test::FrozenClock frozen;
    const standins::HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 10ms});
    test::Outcomes<PlainReply> plain;
    const platform::TimePoint start = platform::clock::now();
    // Bytes that arrive start the time-out anew, so a slow drip alone could go on for ever. The
    // deadline counts from the start whatever arrives: 4 times 6 s, or 24 s.
    manager.getOther(QString::fromStdString(drip.url() + "/slow"), false, {}, plain.callbacks());

    // Each step is shorter than the time-out, and bytes keep arriving between the steps.
    EXPECT_TRUE(test::advanceUntil([&] { return !plain.names.empty(); }, 500ms, 50ms));
    const auto took = platform::clock::now() - start;
    EXPECT_EQ(plain.await(), "failure");
    EXPECT_EQ(plain.failure.kind, Kind::timedOut);
    EXPECT_THAT(plain.failure.description.toStdString(), HasSubstr("deadline"));
    EXPECT_GE(took, 4 * manager.timeout());
    // The clock moves half a second at a step and the failure is noticed only between steps, so
    // the upper limit leaves 2 s of room.
    EXPECT_LE(took, 4 * manager.timeout() + 2s);
}

// A head without end fails as soon as it passes its bound; one that drips in, within the bound, fails at the
// time-out. Either way the server sees its connection end at once, and the 30 s that follow cost neither
// CPU nor memory. A connection left reading would take a core.
TEST_F(NetworkManager, AHeadWithoutEndClosesItsConnectionAtItsBoundOrAtTheTimeOut) {
    using Head = standins::HostileServer::EndlessHead;
    const test::FrozenClock frozen;
    for (const Head head : {Head::line, Head::headers, Head::continues}) {
        for (const std::chrono::milliseconds drip : {0ms, 50ms}) {
            SCOPED_TRACE(testing::Message()
                         << "head " << static_cast<int>(head) << ", drip " << drip.count());
            const standins::HostileServer hostile({.dripInterval = drip, .endlessHead = head});
            test::Outcomes<PlainReply> plain;
            manager.getOther(QString::fromStdString(hostile.url() + "/p"), false, {}, plain.callbacks());
            // Waits until the head is on its way, so that the failure concerns the reading of it
            // and not the connecting.
            ASSERT_TRUE(test::waitUntil([&] { return hostile.headBytesSent() > 0; }));
            // With a drip the head stays within its bound, so nothing may fail until the clock has
            // moved by the time-out. Without one it grows past the bound by itself and counts as
            // malformed.
            if (drip > 0ms) {
                test::runFor(10 * drip);
                EXPECT_EQ(plain.names, "");
                test::advance(manager.timeout());
            }
            EXPECT_EQ(plain.await(), "failure");
            EXPECT_EQ(plain.failure.kind, drip > 0ms ? Kind::timedOut : Kind::malformed)
                << plain.failure.description.toStdString();
            EXPECT_TRUE(test::waitUntil([&] { return hostile.closedByClient() == 1; }, 1s));

            // Measured only after the failure, so that the cost of the request itself is left out.
            const auto cpu = test::processCpuTime();
            const long resident = test::residentBytes();
            for (int second = 0; second < 30; ++second) {
                test::advance(1s);
                test::runFor(50ms);
            }
            // The 30 turns of 50 ms make 1.5 s, so a loop that kept a core busy throughout would
            // use about three times the 500 ms allowed. The bound on memory is 4 MiB.
            EXPECT_LT(test::processCpuTime() - cpu, 500ms);
            EXPECT_LT(test::residentBytes() - resident, 4 << 20);
        }
    }
}

TEST_F(NetworkManager, RefusesAnUntrustedCertificate) {
    // This authority is not entered in tls.caFile, so nothing vouches for the server's
    // certificate.
    const standins::CertificateAuthority stranger(test::scratchFolder());
    standins::HttpServer impostor({.tls = &stranger});
    manager.setBaseURL(QString::fromStdString(impostor.url()));
    manager.get("p", KXClientType::api, {}, outcomes.callbacks());

    EXPECT_EQ(outcomes.await(), "failure");
    // The connection must end in the handshake: a request that got through would already have
    // given its address and cookies to the wrong server.
    EXPECT_THAT(impostor.requests(), testing::IsEmpty());
}

TEST_F(NetworkManager, TrustsTheAuthorityOfTheSettingAndNoFlawedCertificate) {
    using Flaw = standins::CertificateAuthority::Flaw;
    for (const Flaw flaw : {Flaw::none, Flaw::otherHost, Flaw::expired, Flaw::selfSigned}) {
        SCOPED_TRACE(static_cast<int>(flaw));
        const standins::CertificateAuthority authority(test::scratchFolder(), flaw);
        // Each authority is named in the setting, even the flawed ones. Being named must not
        // excuse another host's name or a date that has passed, so only Flaw::none succeeds and
        // only its host sees a request.
        platform::settings().set("tls.caFile", authority.caFile.string());
        standins::HttpServer host({.tls = &authority});
        host.route("/p",
                   [](const standins::HttpRequest&) { return standins::HttpReply{.body = R"({"code":0})"}; });
        manager.setBaseURL(QString::fromStdString(host.url()));
        manager.get("p", KXClientType::api, {}, outcomes.callbacks());
        EXPECT_EQ(outcomes.await(), flaw == Flaw::none ? "success" : "failure");
        EXPECT_EQ(host.requests().size(), flaw == Flaw::none ? 1U : 0U);
    }
}

// The web client's own default serves the system's authorities; the setting's file adds its own beside them
// and takes none away.
TEST_F(NetworkManager, TrustsTheSystemsAuthoritiesBesideThoseOfTheSetting) {
    // An empty setting and a file that does not exist both give a null pointer, which leaves the
    // web client with its default.
    for (const std::string& named : {std::string(), (test::scratchFolder() / "missing.pem").string()}) {
        platform::settings().set("tls.caFile", named);
        EXPECT_EQ(platform::net::trustedAuthorities(), nullptr) << named;
    }
    const standins::CertificateAuthority authority(test::scratchFolder());
    platform::settings().set("tls.caFile", authority.caFile.string());
    const platform::net::TrustedAuthorities trusted = platform::net::trustedAuthorities();
    ASSERT_TRUE(trusted);
    const QList<QSslCertificate> named = QSslCertificate::fromPath(QString::fromStdString(authority.caFile));
    // Without this check two empty lists would compare equal below and prove nothing.
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(QSslCertificate::fromData(QByteArray::fromStdString(*trusted)), named);
}

// A server that sets 120 new cookies in each reply: the jar keeps its bounds, each request's Cookie field
// stays within its own, and the hundred requests cost the main thread little.
TEST_F(NetworkManager, ACookieFloodIsBoundedInTheJarAndInEachRequest) {
    constexpr int replies = 100;
    constexpr int cookiesPerReply = 120;
    std::atomic<int> served = 0;
    server.route("/flood", [&](const standins::HttpRequest&) {
        standins::HttpReply reply{.body = R"({"code":0})"};
        // The running number makes each name new, from c0_0 to c99_119: 12000 cookies in all, of
        // which none replaces another by its name. It is atomic because the handler may run on the
        // server's own thread.
        const std::string prefix = "c" + std::to_string(served++) + "_";
        for (int index = 0; index < cookiesPerReply; ++index) {
            reply.headers.emplace("Set-Cookie",
                                  prefix + std::to_string(index) + "=" + std::string(400, 'v') + "; Path=/");
        }
        return reply;
    });
    // CPU time of this thread, so the time spent waiting for replies does not count against the 5
    // s.
    const auto start = test::threadCpuTime();
    for (int index = 0; index < replies; ++index) {
        manager.get("flood", KXClientType::api, {}, outcomes.callbacks());
        ASSERT_EQ(outcomes.await(), "success");
    }
    const auto mainThread = test::threadCpuTime() - start;
    const auto requests = server.requests("/flood");
    ASSERT_EQ(requests.size(), std::size_t{replies});
    std::size_t longest = 0;
    for (const auto& request : requests) {
        const auto cookie = request.headers.find("cookie");
        // The first request goes out before any reply has set a cookie, so a missing field counts
        // as 0.
        longest = std::max(longest, cookie == request.headers.end() ? 0 : cookie->second.size());
    }
    EXPECT_LE(longest, std::size_t{CookieJar::maxFieldBytes});
    // The upper bound alone would also hold if no cookie were ever sent. More than half of it
    // shows that the flood reached the requests and was cut there.
    EXPECT_GT(longest, std::size_t{CookieJar::maxFieldBytes} / 2);
    EXPECT_LE(CookieJar::shared().size(), CookieJar::maxCookiesPerDomain);
    EXPECT_LT(mainThread, 5s);
    std::printf("cookies.flood: %d replies of %d new cookies, longest Cookie field %zu bytes, jar %lld, main "
                "thread %.2f s\n",
                replies, cookiesPerReply, longest, static_cast<long long>(CookieJar::shared().size()),
                std::chrono::duration<double>(mainThread).count());
}

// Servers of many hosts: the jar keeps the newest cookies, at most its bound of a host and in all, and none
// too large for a request.
TEST(CookieJar, KeepsTheNewestWithinItsBoundsOfAHostAndInAll) {
    CookieJar jar;
    constexpr int hosts = 30;
    constexpr int cookiesPerHost = 60;
    // Each index gives a host of its own, h0.example to h29.example, so the bound of one host and
    // the bound in all come into play separately.
    const auto host = [](int index) { return QUrl(QString("http://h%1.example/").arg(index)); };
    for (int index = 0; index < hosts; ++index) {
        for (int cookie = 0; cookie < cookiesPerHost; ++cookie) {
            jar.keep(QString("c%1=v").arg(cookie).toLatin1(), host(index));
        }
    }
    // The name and the equals sign put this cookie 4 bytes over the limit. It must be refused
    // without pushing out another, which the full count below confirms.
    jar.keep("big=" + QByteArray(CookieJar::maxCookieBytes, 'v'), host(hosts - 1));
    EXPECT_EQ(jar.size(), CookieJar::maxCookies);
    // The hosts were filled one after another, so the jar ends up with the full share of the last
    // few. The host just before those is the newest that has lost everything, which makes it the
    // sharpest one to ask about.
    const int keptHosts = CookieJar::maxCookies / CookieJar::maxCookiesPerDomain;
    EXPECT_EQ(jar.fieldFor(host(hosts - keptHosts - 1)), "");
    const QByteArray newest = jar.fieldFor(host(hosts - 1));
    // Names and values hold no equals sign of their own, so counting the signs counts the cookies.
    EXPECT_EQ(newest.count('='), CookieJar::maxCookiesPerDomain);
    EXPECT_TRUE(newest.contains("c59=v"));
    EXPECT_FALSE(newest.contains("c9=v"));
    EXPECT_FALSE(newest.contains("big="));
}

TEST_F(NetworkManager, NothingReachesAnOwnerThatHasGone) {
    auto page = std::make_unique<QObject>();
    platform::Lifetime lifetime;
    int calls = 0;
    // Serves as all three callbacks, so a delivery counts whichever way the request ends.
    const auto count = [&](const auto&) { ++calls; };
    // One request belongs to a QObject, one to a Lifetime and one to nobody. The first two owners
    // go before the event loop has a turn, so of three replies only the third may be delivered.
    for (const Owner& owner : {Owner(page.get()), Owner(lifetime), Owner()}) {
        manager.get("anchor/data.vchatConfig", KXClientType::api, {}, {owner, count, count, count});
    }
    page.reset();
    lifetime.revoke();

    awaitReplies();
    EXPECT_EQ(calls, 1);
}

TEST_F(NetworkManager, BuiltinParametersYieldToTheCallersAndAreEscapedOnce) {
    // The caller's ver replaces the built-in one, while os is still added.
    manager.get("a", KXClientType::api, {{"ver", "9.9"}}, {});
    EXPECT_EQ(test::awaitRequest(server, "/a").target, "/a?ver=9.9&os=1");

    // An empty built-in value is left out altogether, whereas the caller's empty k is sent as
    // \"k=\". In a post the built-in parameters go into the address and the caller's into the
    // body.
    manager.builtinParameters = {{"ver", "1 β"}, {"os", ""}};
    manager.post("b?x=1", KXClientType::api, {{"k", ""}}, {});
    const auto request = test::awaitRequest(server, "/b");
    EXPECT_EQ(request.target, "/b?x=1&ver=1%20%CE%B2");
    EXPECT_EQ(request.body, "k=");

    // A lone percent sign already in the path becomes %25, but the space escaped as %20 must not
    // turn into %2520.
    manager.post("c?x=5%", KXClientType::api, {}, {});
    EXPECT_EQ(test::awaitRequest(server, "/c").target, "/c?x=5%25&ver=1%20%CE%B2");
}

TEST_F(NetworkManager, CancelsOneRequestOrAllWithANewBase) {
    // Both requests are held without an answer, so that only a cancellation can end them.
    server.script("*", {.times = 2, .hold = true});
    test::Outcomes<> other;
    manager.get("a", KXClientType::api, {}, other.callbacks());
    manager.get("b", KXClientType::api, {}, outcomes.callbacks());

    manager.cancelRequestWithURL("b", KXClientType::api);
    // Cancelling does not call back from within the call: the failure comes in a later turn, so a
    // caller may finish its own work first.
    EXPECT_EQ(outcomes.names, "");
    EXPECT_EQ(outcomes.await(), "failure");
    EXPECT_EQ(outcomes.failure.kind, Kind::cancelled);
    EXPECT_EQ(other.names, "");

    // Setting the base anew cancels whatever is under way, even when the address is the same as
    // before.
    manager.setBaseURL(manager.baseURL());
    EXPECT_EQ(other.await(), "failure");
}

TEST_F(NetworkManager, EachOutsideRequestIsDecodedByItsOwnFlag) {
    const QString url = manager.baseURL() + "/p";
    test::Outcomes<PlainReply> plain;
    // The byte 0xFF cannot occur in UTF-8, so the text is null, but the request still counts as a
    // success.
    test::answerOnce(server, "/p", "\xff", "text/html");
    manager.getOther(url, true, {}, plain.callbacks());
    EXPECT_EQ(plain.await(), "success");
    EXPECT_TRUE(plain.reply.text.isNull());

    test::answerOnce(server, "/p", R"({"code":7})");
    manager.postOther(url, false, {{"a", 1}}, plain.callbacks());
    EXPECT_EQ(plain.await(), "success");
    EXPECT_EQ(plain.reply.json["code"], 7);
    EXPECT_EQ(plain.reply.text, R"({"code":7})");
    // Requests to an outside address carry none of the built-in parameters, unlike those by path.
    EXPECT_EQ(server.requests().back().target, "/p");
}

TEST_F(NetworkManager, ACachedReplyComesFirstAndTheRequestStillGoesOut) {
    test::answerOnce(server, "/p", R"({"code":0,"data":1})");
    test::answerOnce(server, "/p", R"({"code":0,"data":2})");
    manager.get("p", KXClientType::api, {}, outcomes.callbacks(), true);
    EXPECT_EQ(outcomes.await(), "success");

    manager.get("p", KXClientType::api, {}, outcomes.callbacks(), true);
    // Read without waiting: the cached reply is handed over before get returns, and it has no task
    // since no request made it. Taking the names away here lets the next await see only the
    // server's reply, which brings the value 2.
    EXPECT_EQ(std::exchange(outcomes.names, {}), "success");
    EXPECT_EQ(outcomes.reply.payload(), 1);
    EXPECT_FALSE(outcomes.reply.task);
    EXPECT_EQ(outcomes.await(), "success");
    EXPECT_EQ(outcomes.reply.payload(), 2);
}

TEST_F(NetworkManager, FollowsReachabilityOnceAskedTo) {
    manager.watchReachability();
    // The manager hears of the change in a later turn of the event loop, hence the settle before
    // its flags are read.
    platform::machine().reachability.set(platform::Reachability::cellular);
    test::settle();
    EXPECT_TRUE(manager.online && manager.viaWWAN && !manager.isWifi);
}

TEST_F(NetworkManager, TheAppLogKeepsEmptyValues) {
    // The entry goes to the log collector and not to the API server. Unlike an empty built-in
    // parameter, the empty extNum stays in the address.
    AppLogger::sendLog({{"etype", "x y"}, {"extNum", ""}});
    EXPECT_EQ(test::awaitRequest(logCollector.server(), "/").target, "/?c=api&a=appLog&etype=x%20y&extNum=");
}

TEST(ResponseCache, OutlivesARestartAndKeepsWorkingAfterBeingEmptied) {
    const auto folder = platform::folders::caches() / "requestCacheDirectory";
    const QJsonObject reply{{"data", 1}};
    {
        // The inner block ends this cache before others open the same folder, which stands for a
        // restart: what they find can only have come from disk.
        KXResponseCache cache;
        cache.setObject(reply, "emptied");
        cache.removeAllObjects();
        cache.setObject(reply, "x/y.json");
        cache.setObject(reply, "removed");
        cache.removeObjectForKey("removed");
        // A limit of yesterday must leave the entries just written alone.
        cache.trimToDate(QDateTime::currentDateTime().addDays(-1));
    }
    // The slash and the dot of a key are escaped, so a key names one file in this folder and
    // cannot lead into another.
    EXPECT_TRUE(exists(folder / "x%2Fy%2Ejson"));
    EXPECT_EQ(KXResponseCache().objectForKey("x/y.json"), reply);
    EXPECT_FALSE(KXResponseCache().objectForKey("emptied"));
    EXPECT_FALSE(KXResponseCache().objectForKey("removed"));

    // With a limit of tomorrow each entry is too old. The folder itself must stay, as is_empty
    // throws for a path that does not exist.
    KXResponseCache().trimToDate(QDateTime::currentDateTime().addDays(1));
    EXPECT_TRUE(is_empty(folder));
}

}  // namespace
}  // namespace kx
