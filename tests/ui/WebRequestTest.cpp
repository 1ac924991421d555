/*
 * Runs ui::WebRequest against servers that the test starts itself, and checks the reply's failure
 * and body, the byte counts it reports and what the servers saw. HostileServer sends a raw string
 * as its answer, so heads and chunks can be malformed at will, while HttpServer routes parsed
 * requests and records them. No start call is made: a request gets going once constructed and
 * moves on while test::waitUntil waits, so callbacks are set between the two. The helpers fetch
 * and fetchWith wrap that pattern and return null on a timeout, which keeps a hang apart from a
 * reply that failed. Tests that use TLS write the authority's file to the tls.caFile setting
 * before they make a request.
 */
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <gmock/gmock.h>

#include "platform/storage/Settings.h"
#include "standins/api/HostileServer.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/HttpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SilentServer.h"
#include "tests/support/Wait.h"
#include "ui/core/WebRequest.h"

namespace {

using Failure = ui::WebRequest::Failure;
using standins::HostileServer;

// Small enough that the cases can spell out both sides of the bound: 1000 bytes, 3E8 as a chunk
// size, still fit, and 1001, or 3E9, are too large.
constexpr qint64 maxBodyBytes = 1000;

/// The request once it has ended; null if it did not end in time.
std::unique_ptr<ui::WebRequest> fetch(const std::string& url, qint64 maxBody = maxBodyBytes) {
    auto request = std::make_unique<ui::WebRequest>(
        ui::WebRequest::Head{.url = QUrl(QString::fromStdString(url))}, maxBody, nullptr);
    // A request that failed also counts as ended, so the caller still has to look at
    // reply().failure.
    if (!test::waitUntil([&] { return !request->isRunning(); })) {
        return nullptr;
    }
    return request;
}

// Builds numbered header lines without the blank line that ends a head, so callers add "\r\n"
// themselves: fields(2) gives "X-0: v\r\nX-1: v\r\n". With valueBytes the same helper tests the
// bound on bytes instead of the one on lines.
std::string fields(int count, std::size_t valueBytes = 1) {
    std::string head;
    for (int index = 0; index < count; ++index) {
        head += "X-" + std::to_string(index) + ": " + std::string(valueBytes, 'v') + "\r\n";
    }
    return head;
}

// Each answer ends its connection after it, which ends a reply of no announced length. A short one comes
// once whole and once a byte at a time.
TEST(WebRequest, ReadsWhatAServerMaySendAndRefusesWhatItMustNot) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::size_t headRoom = ui::WebRequest::maxHeadBytes - 100;
    // Worked numbers for the bounds below: 126 fields with the status line and the blank line make
    // 128 lines, which pass, and 127 make 129, which do not. The chunk size FFFFFFFF is a valid
    // number above the body's bound, hence tooLarge, while 8000000000000000 is 2^63, one more than
    // a qint64 holds, hence malformed.
    const struct {
        std::string wire;
        Failure failure;
        // Empty for each failure, also where part of the body had come: a reply that announces 10
        // bytes and ends after "hello" must not hand out those five.
        std::string body;
    } cases[] = {
        {ok + "Content-Length: 5\r\n\r\nhello and more", Failure::none, "hello"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n6\r\n world\r\n0\r\nX-T: 1\r\n\r\n",
         Failure::none, "hello world"},
        {"HTTP/1.0 200 OK\r\n\r\nuntil the end", Failure::none, "until the end"},
        {"HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok", Failure::none, "ok"},
        {"HTTP/1.1 200 OK\nContent-Length: 2\n\nok", Failure::none, "ok"},
        {"HTTP/1.1 204 No Content\r\n\r\n", Failure::none, ""},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n", Failure::none, ""},
        {"HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok + "content-LENGTH:  2 \r\n\r\nok",
         Failure::none, "ok"},
        {ok + "Transfer-Encoding: Chunked\r\n\r\nA ; x=\"y;z\"\r\n0123456789\r\n0;last\r\nX-A: 1\r\nX-B: "
              "2\r\n\r\n",
         Failure::none, "0123456789"},
        {ok + "X-Long: a\r\n  b\r\nContent-Length: 2\r\n\r\nok", Failure::none, "ok"},
        {ok + "Content-Length: 2, 2\r\n\r\nok", Failure::none, "ok"},
        // The bounds hold all heads of a reply together, and each line counts, the blank ones too.
        {ok + fields(126) + "\r\n", Failure::none, ""},
        {ok + fields(127) + "\r\n", Failure::malformed, ""},
        {ok + fields(1, headRoom) + "\r\n", Failure::none, ""},
        {ok + fields(1, headRoom + 200) + "\r\n", Failure::malformed, ""},
        {"HTTP/1.1 100 Continue\r\n" + fields(1, headRoom / 2 + 100) + "\r\n" + ok +
             fields(1, headRoom / 2 + 100) + "\r\n",
         Failure::malformed, ""},
        {ok + "Content-Length: 10\r\n\r\nhello", Failure::connection, ""},
        {ok + "Content-Length: 1001\r\n\r\n", Failure::tooLarge, ""},
        {ok + "\r\n" + std::string(1001, 'x'), Failure::tooLarge, ""},
        // What the chunks announce together is bounded as a length is, before their bytes come.
        {ok + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", Failure::tooLarge, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3E8\r\n" + std::string(1000, 'x') + "\r\n1\r\n",
         Failure::tooLarge, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3E9\r\n" + std::string(1001, 'x') + "\r\n0\r\n\r\n",
         Failure::tooLarge, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n8000000000000000\r\n{}\r\n0\r\n\r\n", Failure::malformed,
         ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", Failure::malformed, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", Failure::malformed, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n" + std::string(2000, '0'), Failure::malformed, ""},
        {ok + "Transfer-Encoding: gzip\r\n\r\n", Failure::malformed, ""},
        {ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok", Failure::malformed, ""},
        {ok + "Content-Length: -2\r\n\r\nok", Failure::malformed, ""},
        {ok + "Content-Length: 2, 3\r\n\r\nok", Failure::malformed, ""},
        {ok + " folded\r\n\r\n", Failure::malformed, ""},
        {"HTTP/1.1 101 Switching Protocols\r\n\r\n", Failure::malformed, ""},
        {"SSH-2.0-OpenSSH_9.2\r\n", Failure::malformed, ""},
    };
    for (const auto& [wire, failure, body] : cases) {
        // Some wires run to thousands of bytes, so the trace shows just their beginning.
        SCOPED_TRACE(wire.substr(0, 120));
        const HostileServer server({.wire = wire});
        const auto request = fetch(server.url() + "/p");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->reply().failure, failure) << request->reply().error.toStdString();
        EXPECT_EQ(request->reply().body.toStdString(), body);
        // At a millisecond a byte, a wire below 200 bytes costs at most about a fifth of a second.
        // The long ones, which test the bounds on heads and bodies, would slow the run.
        if (wire.size() < 200) {
            using namespace std::chrono_literals;
            // Dripping puts the end of a read at every place in the wire, such as between a CR and
            // its LF or within a chunk's size. The outcome must not depend on how the bytes were
            // split.
            const HostileServer dripping({.dripInterval = 1ms, .wire = wire});
            const auto dripped = fetch(dripping.url() + "/p");
            ASSERT_TRUE(dripped);
            EXPECT_EQ(dripped->reply().failure, failure) << "a byte at a time";
            EXPECT_EQ(dripped->reply().body.toStdString(), body) << "a byte at a time";
        }
    }
}

// What a caller holds for the body it learns from the final head, before any of the body: the length that
// head announces, or none where the body's own framing or the connection's end delimits it.
TEST(WebRequest, TellsTheLengthThatItsFinalHeadAnnouncesBeforeTheBody) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Made before the cases because one of them puts its address into a Location field, and kept
    // until the loop is over so that the redirect has somewhere to lead.
    const HostileServer target({.wire = ok + "Content-Length: 2\r\n\r\nok"});
    const struct {
        std::string wire;
        // -1 stands for no announced length. Chunked framing gives -1 even beside a Content-Length
        // of 3, and the lengths in the heads of a 100 or a 302, here 9 and 7, are passed over for
        // that of the final head, 2.
        qint64 announced;
    } cases[] = {
        {ok + "Content-Length: 5\r\n\r\nhello", 5},
        {"HTTP/1.1 100 Continue\r\nContent-Length: 9\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok", 2},
        {"HTTP/1.1 302 Found\r\nLocation: " + target.url() + "/p\r\nContent-Length: 7\r\n\r\nmovedto", 2},
        {ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", -1},
        {ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n5\r\nhello\r\n0\r\n\r\n", -1},
        {"HTTP/1.0 200 OK\r\n\r\nuntil the end", -1},
    };
    for (const auto& [wire, announced] : cases) {
        SCOPED_TRACE(wire.substr(0, 120));
        const HostileServer server({.wire = wire});
        ui::WebRequest request({.url = QUrl(QString::fromStdString(server.url() + "/p"))}, maxBodyBytes,
                               nullptr);
        // Before a head has come the value is the same -1 as for a body without an announced
        // length, so onHead is what tells the two apart.
        EXPECT_EQ(request.announcedBytes(), -1);
        std::vector<std::pair<qint64, qint64>> heads;
        // Set after the constructor has returned, so the test relies on no head being reported
        // from within it. Both values are taken inside the callback, since receivedBytes() goes up
        // once the body comes.
        request.onHead = [&] { heads.emplace_back(request.announcedBytes(), request.receivedBytes()); };
        ASSERT_TRUE(test::waitUntil([&] { return !request.isRunning(); }));
        EXPECT_EQ(request.reply().failure, Failure::none) << request.reply().error.toStdString();
        // Comparing the whole list also checks that onHead ran once: a call for the 100 or the 302
        // would add an entry. The 0 shows that no body byte was counted before the call.
        EXPECT_EQ(heads, (std::vector<std::pair<qint64, qint64>>{{announced, 0}}));
    }
}

// Three redirects in turn: one that is followed, one that leads back to its own server without
// end, and one from https to http that must be refused. The target is shared by the first and the
// last, so its request count at the end covers both.
TEST(WebRequest, FollowsAFewRedirectsButNoneToALessSafeAddress) {
    const HostileServer target({.wire = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    const HostileServer redirect({.wire = "HTTP/1.1 302 Found\r\nLocation: " + target.url() +
                                          "/p\r\nSet-Cookie: session=1\r\nContent-Length: 0\r\n\r\n"});
    const auto followed = fetch(redirect.url() + "/p");
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->reply().failure, Failure::none);
    EXPECT_EQ(followed->reply().body, "ok");
    // After a redirect url() gives the address that answered last, not the one first asked for.
    EXPECT_EQ(followed->url().toString().toStdString(), target.url() + "/p");
    // A session that a redirect sets is kept with the address that set it.
    ASSERT_EQ(followed->reply().redirectCookies.size(), 1U);
    EXPECT_EQ(followed->reply().redirectCookies[0].first.toString().toStdString(), redirect.url() + "/p");
    EXPECT_EQ(followed->reply().redirectCookies[0].second, "session=1");

    // The relative Location leads to the same server, which answers each path with the same
    // redirect, so nothing but the client's own limit ends the chain.
    const HostileServer loop({.wire = "HTTP/1.1 301 Moved\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"});
    const auto looped = fetch(loop.url() + "/p");
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->reply().failure, Failure::connection);
    // The first request is not a redirect, hence the one added. The answer to the last allowed one
    // is a redirect again, and that one is not followed.
    EXPECT_EQ(loop.requests(), ui::WebRequest::maxRedirects + 1);

    const standins::CertificateAuthority authority(test::scratchFolder());
    // Must precede the https request: without trust in this authority the handshake would fail,
    // and the test would see a connection failure for the wrong reason.
    platform::settings().set("tls.caFile", authority.caFile.string());
    standins::HttpServer secure({.tls = &authority});
    secure.route("/p", [&](const standins::HttpRequest&) {
        return standins::HttpReply{.status = 302, .headers = {{"Location", target.url() + "/p"}}};
    });
    const auto lessSafe = fetch(secure.url() + "/p");
    ASSERT_TRUE(lessSafe);
    EXPECT_EQ(lessSafe->reply().failure, Failure::connection);
    // One recorded request proves that the handshake worked and the 302 was sent, so the failure
    // above comes from the redirect itself.
    EXPECT_EQ(secure.requests().size(), 1U);
    // Still the one request from the first part: the refused redirect never reached the plain
    // address.
    EXPECT_EQ(target.requests(), 1);
}

// A field's line end would let its text add fields, or a request, of its own.
TEST(WebRequest, SendsEachFieldOnOneLine) {
    standins::HttpServer server({});
    server.route("/p", [](const standins::HttpRequest&) { return standins::HttpReply{.body = "{}"}; });
    // The value tries two things: a line end followed by a field of its own, and a blank line that
    // ends the head and starts a second request for /q.
    ui::WebRequest request({.url = QUrl(QString::fromStdString(server.url() + "/p")),
                            .fields = {{"X-Name", "a\r\nX-Injected: 1\r\n\r\nGET /q HTTP/1.1"}}},
                           maxBodyBytes, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !request.isRunning(); }));
    EXPECT_EQ(request.reply().status, 200);
    // A second request in the list would mean that the text after the blank line was read as one.
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, "/p");
    EXPECT_FALSE(server.requests()[0].headers.contains("x-injected"));
}

// However it ends, by a cancel, a fault of the server's or the end of the program, the server sees the
// connection close.
TEST(WebRequest, ClosesItsConnectionWheneverItEnds) {
    // The server never finishes its head, so a request that ends here has ended by itself. fetch
    // gives null if it does not.
    const HostileServer endless({.endlessHead = HostileServer::EndlessHead::line});
    ASSERT_TRUE(fetch(endless.url() + "/p"));
    EXPECT_TRUE(test::waitUntil([&] { return endless.closedByClient() == 1; }));

    using namespace std::chrono_literals;
    // A body of a mebibyte sent this slowly stays unfinished for the whole test, and the requests
    // allow two mebibytes, so neither the body's end nor its size can end them first.
    const HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 10ms});
    ui::WebRequest cancelled({.url = QUrl(QString::fromStdString(drip.url() + "/p"))}, 2 << 20, nullptr);
    ui::WebRequest atTheEnd({.url = QUrl(QString::fromStdString(drip.url() + "/q"))}, 2 << 20, nullptr);
    // Shared by all requests of this test, so its value shows both that a callback ran and that
    // none ran twice.
    int ended = 0;
    cancelled.onFinished = [&] { ++ended; };
    atTheEnd.onFinished = [&] { ++ended; };
    ASSERT_TRUE(
        test::waitUntil([&] { return cancelled.receivedBytes() > 0 && atTheEnd.receivedBytes() > 0; }));
    // Bytes that came while the main thread was busy are not reported once it has cancelled.
    const std::uint64_t sent = drip.bodyBytesSent();
    // Spins on purpose instead of calling waitUntil: this thread handles no events meanwhile, so
    // the bytes that arrive are still undelivered when cancel() is called.
    while (drip.bodyBytesSent() < sent + 5) {
    }
    cancelled.cancel();
    int progressAfterTheEnd = 0;
    // Set after the cancel, so that it counts nothing but late reports. The wait for the closed
    // connection below gives such a report the time to show up before the count is checked.
    cancelled.onProgress = [&] { ++progressAfterTheEnd; };
    // Checked without waiting: onFinished has to run within cancel() itself, and the same holds
    // for cancelAll() below.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(cancelled.reply().failure, Failure::cancelled);
    EXPECT_TRUE(test::waitUntil([&] { return drip.closedByClient() == 1; }));
    EXPECT_EQ(progressAfterTheEnd, 0);
    ui::WebRequest::cancelAll();
    // Two and not three: cancelAll() ends the request that still runs and does not report the
    // cancelled one again.
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(test::waitUntil([&] { return drip.closedByClient() == 2; }));

    // Deleted while its bytes come in, it closes too, and nothing of it is heard of again.
    auto deleted = std::make_unique<ui::WebRequest>(
        ui::WebRequest::Head{.url = QUrl(QString::fromStdString(drip.url() + "/r"))}, 2 << 20, nullptr);
    deleted->onFinished = [&] { ++ended; };
    ASSERT_TRUE(test::waitUntil([&] { return deleted->receivedBytes() > 0; }));
    deleted.reset();
    EXPECT_TRUE(test::waitUntil([&] { return drip.closedByClient() == 3; }));
    // Deleting a running request calls no onFinished, unlike a cancel, so an owner that deletes
    // one must not count on hearing of its end.
    EXPECT_EQ(ended, 2);
}

}  // namespace

namespace {

/// Zeros without end, of which a request reads what it announces.
class Zeros : public QIODevice {
public:
    Zeros() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to ask for, so the length of the body has to come from
    // bodySourceBytes.
    bool isSequential() const override { return true; }

protected:
    // Fills all the room it is offered and never reports an end. The reader has to stop by itself
    // at the number of bytes it announced.
    qint64 readData(char* data, qint64 room) override {
        std::fill_n(data, room, '\0');
        return room;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

}  // namespace

// A body streamed over TLS to a server that reads none of it: what the request counts as sent, and holds,
// stays within what the connection can take, as over plain TCP.
TEST(WebRequest, AStreamedBodyGoesNoFasterThanItsConnectionOverTls) {
    const standins::CertificateAuthority authority(test::scratchFolder());
    platform::settings().set("tls.caFile", authority.caFile.string());
    QFile certificate(QString::fromStdString(authority.certificateFile.string()));
    QFile key(QString::fromStdString(authority.keyFile.string()));
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(&certificate));
    // QSslKey does not find out the algorithm by itself: if the one named here does not match the
    // key in the file, the key is null and the server cannot complete a handshake.
    configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
    QSslServer server;
    server.setSslConfiguration(configuration);
    std::vector<QSslSocket*> accepted;
    QObject::connect(&server, &QSslServer::startedEncryptionHandshake, [&](QSslSocket* socket) {
        // By default a QSslSocket buffers without limit and would take in the whole body even if
        // nobody read it. With 64 KiB it stops reading from the system, the connection fills up,
        // and the client feels it.
        socket->setReadBufferSize(64 << 10);  // And never read.
        accepted.push_back(socket);
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

    constexpr qint64 bodyBytes = 512 << 20;
    // 64 MiB is room for what buffers on both sides may hold, yet an eighth of the 512 MiB body,
    // so a client that reads its source without regard to the connection goes past it.
    constexpr qint64 allowedAheadBytes = 64 << 20;
    ui::WebRequest request({.method = "POST",
                            .url = QUrl(QString("https://localhost:%1/up").arg(server.serverPort())),
                            .bodySource = std::make_shared<Zeros>(),
                            .bodySourceBytes = bodyBytes},
                           maxBodyBytes, nullptr);
    qint64 mostSent = 0;
    request.onProgress = [&] { mostSent = std::max(mostSent, request.sentBytes()); };
    // Makes sure that the upload is under way. Otherwise the next check, which expects something
    // not to happen, would also pass for a request that never sent a byte.
    ASSERT_TRUE(test::waitUntil([&] { return mostSent > 0; }));
    // Takes the full five seconds when all is well, since it waits for the bound to be passed and
    // expects that it is not.
    EXPECT_FALSE(test::waitUntil([&] { return mostSent > allowedAheadBytes; }, std::chrono::seconds(5)));
    // A request that had failed would stand still too, so the bound means something only while
    // this one still runs.
    EXPECT_TRUE(request.isRunning());
}

namespace {

/// The request once it has ended, with fields given; null if it did not end in time.
std::unique_ptr<ui::WebRequest> fetchWith(const std::string& url, ui::WebRequest::Fields fields) {
    auto request = std::make_unique<ui::WebRequest>(
        ui::WebRequest::Head{.url = QUrl(QString::fromStdString(url)), .fields = std::move(fields)},
        maxBodyBytes, nullptr);
    if (!test::waitUntil([&] { return !request->isRunning(); })) {
        return nullptr;
    }
    return request;
}

}  // namespace

// What a lenient reader takes for something else, each a failure; a status is one of 100 to 599. Each comes
// once whole and once a byte at a time, as above.
TEST(WebRequest, RefusesWhatALenientReaderWouldTakeForSomethingElse) {
    using namespace std::string_literals;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Two cases hold a NUL inside a field and carry the s suffix, because a plain literal would be
    // cut off at the NUL when added to the string. The statuses 000, 099 and 999 have three digits
    // as they should, but lie outside the range.
    const std::string cases[] = {
        chunked + "0x5\r\nhello\r\n0\r\n\r\n",
        // Each would be read as a last chunk, or as a chunk of what its first digits say.
        chunked + "0x5\r\n\r\n",
        chunked + "5\r\nhello\r\n0x5\r\n\r\n",
        chunked + "1x\r\nh\r\n0\r\n\r\n",
        chunked + "5 junk\r\nhello\r\n0\r\n\r\n",
        chunked + "+5\r\nhello\r\n0\r\n\r\n",
        ok + "Transfer-Encoding: xchunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        // Nothing is asked in a compressed form, so none comes undecoded.
        ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        "HTTP/1.9 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        ok + "X-A\0b: 1\r\nContent-Length: 5\r\n\r\nhello"s,
        ok + "X-A: 1\0b\r\nContent-Length: 5\r\n\r\nhello"s,
        ok + "Content-Length : 5\r\n\r\nhello and more",
        "HTTP/1.1 000 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.1 099 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.1 999 OK\r\nContent-Length: 5\r\n\r\nhello",
    };
    for (const std::string& wire : cases) {
        SCOPED_TRACE(wire);
        // An interval of zero sends the wire whole.
        for (const auto drip : {std::chrono::milliseconds(0), std::chrono::milliseconds(1)}) {
            const HostileServer server({.dripInterval = drip, .wire = wire});
            const auto request = fetch(server.url() + "/p");
            ASSERT_TRUE(request);
            EXPECT_EQ(request->reply().failure, Failure::malformed) << request->reply().error.toStdString();
            // Holds even where a valid chunk came before the fault, as in the case that sends
            // "hello" and then the size 0x5: what was decoded by then is dropped.
            EXPECT_EQ(request->reply().body, "");
        }
    }
}

// Cookie and Authorization go to the address that they were given for, and to none that another scheme,
// host or port serves.
TEST(WebRequest, ARedirectToAnotherPortCarriesNoSecrets) {
    standins::HttpServer target({});
    target.route("/q", [](const standins::HttpRequest&) { return standins::HttpReply{.body = "{}"}; });
    standins::HttpServer origin({});
    // Leads from one server to another that differs in its port, while /here below stays on the
    // same server. Both send the same secrets, so a difference in what arrives comes from the
    // address alone.
    origin.route("/there", [&](const standins::HttpRequest&) {
        return standins::HttpReply{.status = 302, .headers = {{"Location", target.url() + "/q"}}};
    });
    origin.route("/here", [](const standins::HttpRequest&) {
        return standins::HttpReply{.status = 302, .headers = {{"Location", "/q"}}};
    });
    origin.route("/q", [](const standins::HttpRequest&) { return standins::HttpReply{.body = "{}"}; });
    const ui::WebRequest::Fields secrets = {{"Cookie", "session=s"}, {"Authorization", "Bearer t"}};

    const auto away = fetchWith(origin.url() + "/there", secrets);
    ASSERT_TRUE(away);
    EXPECT_EQ(away->reply().failure, Failure::none) << away->reply().error.toStdString();
    // Shows that the redirect was followed at all, without which the missing fields would prove
    // nothing.
    ASSERT_EQ(target.requests().size(), 1U);
    EXPECT_FALSE(target.requests()[0].headers.contains("cookie"));
    EXPECT_FALSE(target.requests()[0].headers.contains("authorization"));

    const auto home = fetchWith(origin.url() + "/here", secrets);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->reply().failure, Failure::none);
    // Asks for the requests to /q alone, since this server has also recorded those to /there and
    // /here that led away from them.
    const auto requests = origin.requests("/q");
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].headers.find("cookie")->second, "session=s");
    EXPECT_EQ(requests[0].headers.find("authorization")->second, "Bearer t");
}

// A server that answers at once, without reading the body, took only what the connection held: the upload
// fails, and what it reports as sent is what went out.
TEST(WebRequest, AnUploadIsDoneOnlyIfTheServerTookTheWholeBody) {
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const auto upload = [](const HostileServer& server, qint64 bodyBytes) {
        auto request = std::make_unique<ui::WebRequest>(
            ui::WebRequest::Head{.method = "POST",
                                 .url = QUrl(QString::fromStdString(server.url() + "/up")),
                                 .bodySource = std::make_shared<Zeros>(),
                                 .bodySourceBytes = bodyBytes},
            maxBodyBytes, nullptr);
        // EXPECT rather than ASSERT, as an ASSERT returns without a value and cannot stand in a
        // lambda that returns one. After a timeout the failure is noted and the request is
        // returned still running.
        EXPECT_TRUE(test::waitUntil([&] { return !request->isRunning(); }));
        return request;
    };
    // Has to be far more than the buffers of a connection take. A small body could go out whole
    // although the server read none of it, and sentBytes() would then equal the full length.
    constexpr qint64 largeBytes = 50'000'000;
    const HostileServer early({.wire = answer, .readsBody = false});
    const auto refused = upload(early, largeBytes);
    // The answer is a well-formed 200, yet the reply must not count as a success. Which failure it
    // is stays open here.
    EXPECT_NE(refused->reply().failure, Failure::none);
    EXPECT_LT(refused->sentBytes(), largeBytes);
    std::printf("upload.earlyAnswerSentBytes=%lld of %lld (%s)\n",
                static_cast<long long>(refused->sentBytes()), static_cast<long long>(largeBytes),
                qUtf8Printable(refused->reply().error));

    constexpr qint64 wholeBytes = 5'000'000;
    const HostileServer reader({.wire = answer});
    const auto taken = upload(reader, wholeBytes);
    EXPECT_EQ(taken->reply().failure, Failure::none) << taken->reply().error.toStdString();
    EXPECT_EQ(taken->reply().body, "ok");
    // The counterpart to the check above: once the server has read everything, the count is exact
    // and not just close.
    EXPECT_EQ(taken->sentBytes(), wholeBytes);
}

// Six connections a host: the seventh request waits, unstarted, until one of them ends. Pictures and their
// like never take the connections that the app's own requests need.
TEST(WebRequest, RequestsBeyondTheirHostsConnectionsWaitTheirTurn) {
    const test::SilentServer silent;
    // Holds the requests for the whole test, since deleting a running one closes its connection
    // and would free a place for another.
    std::vector<std::unique_ptr<ui::WebRequest>> requests;
    for (int index = 0; index < 10; ++index) {
        requests.push_back(std::make_unique<ui::WebRequest>(
            ui::WebRequest::Head{
                .url = QUrl(QString::fromStdString(silent.url() + "/" + std::to_string(index)))},
            maxBodyBytes, nullptr));
    }
    const auto started = [&] {
        return std::ranges::count_if(requests, [](const auto& request) { return request->hasStarted(); });
    };
    const std::uint16_t port = silent.port();
    ASSERT_TRUE(test::waitUntil([&] { return started() == 6 && test::connectionsTo({&port, 1}) == 6; }));
    // The wait above returns as soon as six have started, so this gives a seventh the time to
    // start wrongly before the count is checked again.
    test::runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(started(), 6);
    const auto first =
        std::ranges::find_if(requests, [](const auto& request) { return request->hasStarted(); });
    (*first)->cancel();
    // hasStarted() stays true for the cancelled request, so seven are the first six and the one
    // that took the free place, while the connections go back to six.
    EXPECT_TRUE(test::waitUntil([&] { return started() == 7; }));
    EXPECT_TRUE(test::waitUntil([&] { return test::connectionsTo({&port, 1}) == 6; }));

    std::vector<test::SilentServer> many(20);
    std::vector<std::uint16_t> ports;
    for (const test::SilentServer& server : many) {
        ports.push_back(server.port());
    }
    std::vector<std::unique_ptr<ui::WebRequest>> pictures;
    for (int index = 0; index < 400; ++index) {
        // Spreads the 400 requests evenly, 20 to each of the 20 servers: 0, 20, 40 and so on go to
        // the first. One server alone would stop at its own six connections and never show the
        // total bound.
        const std::string url = many[index % many.size()].url() + "/" + std::to_string(index);
        // mayWait marks a request as one of the kind that shares a bounded number of connections
        // across hosts.
        pictures.push_back(std::make_unique<ui::WebRequest>(
            ui::WebRequest::Head{.url = QUrl(QString::fromStdString(url)), .mayWait = true}, maxBodyBytes,
            nullptr));
    }
    const auto most = platform::net::WebClient::maxWaitingKindConnections;
    ASSERT_TRUE(test::waitUntil([&] { return test::connectionsTo(ports) == most; }));
    const HostileServer answering({.wire = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // Made without mayWait while the waiting kind holds every connection it may have, so it
    // completes only if its connection is not counted against that bound.
    const auto own = fetch(answering.url() + "/p");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->reply().body, "ok");
    // The app's own request took no place from the others: they still hold as many connections as
    // before.
    EXPECT_EQ(test::connectionsTo(ports), most);
}
