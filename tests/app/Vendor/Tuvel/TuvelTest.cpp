#include <QBuffer>

#include <gmock/gmock.h>

#include "app/Vendor/Tuvel/TuvelDownloader.h"
#include "app/Vendor/Tuvel/TuvelInputStream.h"
#include "app/Vendor/Tuvel/TuvelUploader.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "standins/api/HostileServer.h"
#include "standins/base/CertificateAuthority.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppTest.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using standins::HostileServer;
using standins::HttpReply;
using testing::ElementsAre;

QString makeFile(const std::string& name, const std::string& content) {
    const auto file = test::scratchFolder() / name;
    platform::writeFile(file, content);
    return QString::fromStdString(file);
}

// The buffer is handed over closed, with its data already in it: QBuffer ignores setData once it
// is open.
std::unique_ptr<QIODevice> streamOf(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    return buffer;
}

// Pieces of 1 and 7 bytes cut through boundaries, headers and the two bytes of é, while 4096 takes
// the whole form at once. The text of the form must not depend on where the cuts fall.
TEST(TuvelInputStream, GivesTheSameFormInPiecesOfAnySize) {
    for (const qint64 room : {1, 7, 4096}) {
        TuvelInputStream stream;
        stream.addPartWithString("a", "é");
        stream.addPartWithPath("b", makeFile("x\".mp3", "file"));
        // Only the 6 announced bytes of the longer source may be sent, which is the word "stream".
        stream.addPartWithStream("c", "y.unknown-kind", streamOf("stream and more"), 6);
        // The name has no extension, so the expected image/gif can only come from the content.
        stream.addPartWithAsset("d", makeFile("z", "GIF89a"));
        stream.addPartWithHeadersString({{"X", "1"}}, "");
        // Without Unbuffered, QIODevice would fill a buffer of its own in larger reads, and the
        // small pieces would never reach the stream's own code.
        stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QByteArray form;
        while (!stream.atEnd()) {
            const QByteArray piece = stream.read(room);
            ASSERT_FALSE(piece.isEmpty());
            form += piece;
        }
        // The size has to be compared first, because replace() below changes the form in place.
        EXPECT_EQ(form.size(), stream.length());
        EXPECT_EQ(form.replace(stream.boundary(), "B")
                      .replace("Content-Disposition: form-data;", "CD")
                      .toStdString(),
                  "--B\r\nCD name=\"a\"\r\n\r\né\r\n"
                  "--B\r\nCD name=\"b\"; filename=\"x%22.mp3\"\r\nContent-Type: audio/mpeg\r\n\r\nfile\r\n"
                  "--B\r\nCD name=\"c\"; filename=\"y.unknown-kind\"\r\nContent-Type: "
                  "application/octet-stream\r\n\r\nstream\r\n"
                  "--B\r\nCD name=\"d\"; filename=\"z\"\r\nContent-Type: image/gif\r\n\r\nGIF89a\r\n"
                  "--B\r\nX: 1\r\n\r\n\r\n"
                  "--B--\r\n");
    }
}

TEST(TuvelInputStream, FailsWhenASourceIsShorterThanAnnounced) {
    TuvelInputStream stream;
    int failures = 0;
    stream.onSourceFailed = [&] { ++failures; };
    // The source holds 4 bytes and 5 are announced. The form's length already counts the fifth, so
    // a short source has to be an error and not an early end.
    stream.addPartWithStream("a", "a.txt", streamOf("four"), 5);
    stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    char buffer[1024];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), -1);
    // A further read fails again but does not report the failure a second time.
    EXPECT_EQ(stream.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(failures, 1);
}

// Runs an uploader against the upload sink and keeps its outcomes as text: "0 sent" for a success,
// "0 broken" for a transport error, and the status with the description, as in "0 201no", for a
// reply that was refused.
class Tuvel : public test::AppTest {
protected:
    Tuvel() {
        uploader->uploadOneFileSucceeded = [this](int index, qint64, double) {
            reports.push_back(std::to_string(index) + " sent");
        };
        uploader->uploadOneFileFailed = [this](int index, const TuvelError& error, double) {
            reports.push_back(std::to_string(index) + ' ' +
                              (error.isTransportError()
                                   ? "broken"
                                   : std::to_string(error.code) + error.description.toStdString()));
        };
        uploader->uploadAllFilesComplete = [this] { reports.emplace_back("done"); };
    }

    // Returns once there are at least this many reports; a test that needs the exact list compares
    // it afterwards.
    bool awaitReports(std::size_t count) const {
        return test::waitUntil([&] { return reports.size() >= count; });
    }

    standins::HttpServer& sink = dispatchers.uploadSink();
    const QUrl url{QString::fromStdString(sink.url() + "/hello")};
    std::shared_ptr<TuvelUploader> uploader = std::make_shared<TuvelUploader>();
    std::vector<std::string> reports;
};

TEST_F(Tuvel, ARunOutlivesItsCallerAndGoesOnAfterARefusal) {
    // Without files nothing starts, but the address is kept: startUpload() below is given none and
    // uses this one.
    EXPECT_FALSE(uploader->startUploadWithURL(url));
    const auto both = TuvelFile::withPath(makeFile("a.txt", "file"));
    // A file with both a path and raw data is sent as two parts of one form, the file first.
    both->rawData = "bytes";
    uploader->addFiles({TuvelFile::withFileData("x"), both});
    // The scripted reply meets the first file only. Status 201 counts as a refusal although it is
    // in the 2xx range, and the queue still goes on to the second file.
    sink.script("/hello", {.reply = HttpReply{201, "no"}});
    EXPECT_TRUE(uploader->startUpload());
    EXPECT_FALSE(uploader->startUpload());
    // Gives up the test's own hold on the uploader while it runs; the reports must come all the
    // same.
    const std::weak_ptr<TuvelUploader> released = std::exchange(uploader, nullptr);
    ASSERT_TRUE(awaitReports(3));
    EXPECT_THAT(reports, ElementsAre("0 201no", "1 sent", "done"));

    const auto request = sink.requests().at(1);
    // totalBytes is the length of the whole form with its boundaries and part headers, not of the
    // content alone.
    EXPECT_EQ(request.header("content-length"), std::to_string(both->totalBytes));
    ASSERT_EQ(request.parts.size(), 2u);
    EXPECT_EQ(request.parts[0].filename + request.parts[0].content + request.parts[1].content,
              "a.txtfilebytes");
}

TEST_F(Tuvel, ProgressCountsTowardsTheWholeBody) {
    const auto file = TuvelFile::withFileData(QByteArray(200'000, 'x'));
    qint64 sent = 0;
    // The callback refers to locals of this test, so the test waits for the last report before it
    // returns.
    uploader->uploadOneFileProgress = [&](int, const TuvelProgress& progress, double) {
        EXPECT_EQ(progress.totalUnitCount, file->totalBytes);
        sent = progress.completedUnitCount;
    };
    uploader->addFile(file);
    uploader->startUploadWithURL(url);
    // Two reports, the file's and the one for the whole queue, mean that no more progress is to
    // come.
    ASSERT_TRUE(awaitReports(2));
    EXPECT_EQ(sent, file->totalBytes);
}

TEST_F(Tuvel, AnUnreadableFileEndsTheRunWithAnError) {
    // A file that cannot be opened never gets a status from the server, so it is reported as a
    // transport error, just like a broken connection.
    uploader->addFiles({TuvelFile::withPath("/nowhere/a.txt"), TuvelFile::withFileData("x")});
    uploader->startUploadWithURL(url);
    ASSERT_TRUE(awaitReports(1));
    EXPECT_THAT(reports, ElementsAre("0 broken"));
    EXPECT_TRUE(uploader->isRunning());
}

TEST_F(Tuvel, ACancelledRunReportsNothing) {
    sink.script("/hello", {.hold = true});
    uploader->addFiles({TuvelFile::withFileData("x"), TuvelFile::withFileData("y")});
    uploader->startUploadWithURL(url);
    // The request has to be at the server before the cancel, or the test would only show that a
    // run can be stopped before it sends.
    test::awaitRequest(sink, "/hello");
    EXPECT_TRUE(uploader->cancelAllUploadTask());
    // Lets the held reply go and gives it time to arrive. Neither file may be reported after the
    // cancel, nor the end of the queue.
    sink.release();
    test::settle();
    EXPECT_FALSE(uploader->isRunning());
    EXPECT_THAT(reports, ElementsAre());
}

// An upload over HTTPS trusts the authority that "tls.caFile" names, as the app's other clients do, and
// refuses a certificate that is for another host, has expired or is signed by itself.
TEST_F(Tuvel, TrustsTheAuthorityOfTheSettingAndNoFlawedCertificate) {
    using Flaw = standins::CertificateAuthority::Flaw;
    // Only a certificate without a flaw whose authority is also named in the setting is accepted.
    // The second row has a good certificate under an authority the setting does not name.
    const struct {
        Flaw flaw;
        bool isNamed;
        bool isTrusted;
    } cases[] = {
        {Flaw::none, true, true},     {Flaw::none, false, false},      {Flaw::otherHost, true, false},
        {Flaw::expired, true, false}, {Flaw::selfSigned, true, false},
    };
    // Kept from before the loop, so that a case that does not name its authority gets the earlier
    // setting back instead of the file of the case before it.
    const std::string named = platform::settings().text("tls.caFile");
    for (const auto& [flaw, isNamed, isTrusted] : cases) {
        // Gives each pair of flaw and setting its own number, which tells the cases apart when one
        // fails.
        SCOPED_TRACE(static_cast<int>(flaw) * 2 + isNamed);
        const standins::CertificateAuthority authority(test::scratchFolder(), flaw);
        platform::settings().set("tls.caFile", isNamed ? authority.caFile.string() : named);
        standins::HttpServer server({.tls = &authority});
        server.route("/hello", [](const standins::HttpRequest&) { return HttpReply{}; });
        reports.clear();
        // The callback for the end of the queue is not copied, so each case leaves exactly one
        // report.
        const auto run = std::make_shared<TuvelUploader>();
        run->uploadOneFileSucceeded = uploader->uploadOneFileSucceeded;
        run->uploadOneFileFailed = uploader->uploadOneFileFailed;
        run->addFile(TuvelFile::withFileData("x"));
        run->startUploadWithURL(QUrl(QString::fromStdString(server.url() + "/hello")));
        ASSERT_TRUE(awaitReports(1));
        EXPECT_THAT(reports, ElementsAre(isTrusted ? "0 sent" : "0 broken"));
        // A refused certificate ends the handshake, so not even the request may reach the server.
        EXPECT_EQ(server.requests().size(), isTrusted ? 1U : 0U);
    }
}

class HostileTuvel : public Tuvel {
protected:
    /// Uploads one small file to the server and returns how it failed; fails the test if it did not.
    std::optional<TuvelError> uploadTo(const HostileServer& server,
                                       const std::function<void()>& meanwhile = {}) {
        failure.reset();
        // Replaces the fixture's callback, so a failure lands in `failure` with its code and
        // description and no longer in `reports`. Anything found in `reports` is therefore
        // unexpected, and it also ends the wait below.
        uploader->uploadOneFileFailed = [&](int, const TuvelError& error, double) { failure = error; };
        uploader->addFile(TuvelFile::withFileData("x"));
        uploader->startUploadWithURL(QUrl(QString::fromStdString(server.url() + "/hello")));
        // Runs once the transfer is under way and before its outcome is awaited, so a test can
        // move the clock in between.
        if (meanwhile) {
            meanwhile();
        }
        EXPECT_TRUE(test::waitUntil([&] { return failure || !reports.empty(); }));
        EXPECT_THAT(reports, ElementsAre());
        return failure;
    }

    std::optional<TuvelError> failure;
};

TEST_F(HostileTuvel, AHugeReplyIsCutShortWithItsStatusAndNeverHeld) {
    // The reply is more than twenty times the memory allowed here, so a client that kept it could
    // not pass.
    constexpr std::uint64_t floodBytes = 1'500'000'000;
    constexpr std::int64_t allowedGrowthBytes = 64 << 20;
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        const HostileServer flood({.status = status, .bodyBytes = floodBytes});
        const std::int64_t before = test::residentBytes();
        uploadTo(flood);
        ASSERT_TRUE(failure);
        // Even with status 200 a reply that was cut short is a transport error, but the status
        // received before the cut is still reported.
        EXPECT_TRUE(failure->isTransportError());
        EXPECT_EQ(failure->code, status);
        EXPECT_LT(test::residentBytes() - before, allowedGrowthBytes);
        // The server may send more than the client takes, since sockets buffer on both sides; a
        // tenth of the flood leaves room for that.
        EXPECT_LT(flood.bodyBytesSent(), floodBytes / 10);
        uploader = std::make_shared<TuvelUploader>();
    }
}

// A server that answers at once, without reading the upload, did not take it: the run fails as a transport
// error, and what its progress said went out stays short of the whole.
TEST_F(HostileTuvel, AnEarlyAnswerToAnUploadIsNoSuccess) {
    const HostileServer early({.wire = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", .readsBody = false});
    // The size matters: a small body could vanish whole into the socket buffers and look sent
    // although the server never read it.
    const auto file = TuvelFile::withFileData(QByteArray(50'000'000, 'x'));
    qint64 sent = 0;
    uploader->uploadOneFileProgress = [&](int, const TuvelProgress& progress, double) {
        sent = progress.completedUnitCount;
    };
    uploader->uploadOneFileFailed = [&](int, const TuvelError& error, double) { failure = error; };
    uploader->addFile(file);
    uploader->startUploadWithURL(QUrl(QString::fromStdString(early.url() + "/hello")));
    ASSERT_TRUE(test::waitUntil([&] { return failure || !reports.empty(); }));
    EXPECT_THAT(reports, ElementsAre());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isTransportError());
    EXPECT_LT(sent, file->totalBytes);
    std::printf("upload.earlyAnswer: %lld of %lld bytes sent, failed: %s\n", static_cast<long long>(sent),
                static_cast<long long>(file->totalBytes), qUtf8Printable(failure->description));
}

TEST_F(HostileTuvel, AReplyThatDripsInEndsAtTheDeadline) {
    const test::FrozenClock frozen;
    const HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 10ms});
    uploadTo(drip, [&] {
        ASSERT_TRUE(test::waitUntil([&] { return drip.bodyBytesSent() > 0; }));
        // One second short of the four minutes the transfer must still be alive and receiving. The
        // next second ends it, so bytes that keep coming do not put the deadline off.
        test::advance(4min - 1s);
        const std::uint64_t sent = drip.bodyBytesSent();
        test::runFor(100ms);
        EXPECT_FALSE(failure);
        EXPECT_GT(drip.bodyBytesSent(), sent);
        test::advance(1s);
    });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isTransportError());
    // The head had arrived before the deadline, so its status is still known.
    EXPECT_EQ(failure->code, 200);
}

// A download's body is read and dropped, whatever its length; an error's body is cut short at its bound. The
// download is far longer than the freed memory that the address sanitizer holds, so that keeping it shows.
TEST_F(HostileTuvel, ADownloadOfAnyLengthIsDroppedAsItComesButALongErrorIsCutShort) {
    constexpr std::uint64_t floodBytes = 1'500'000'000;
    constexpr std::uint64_t downloadBytes = 1ULL << 30;
    // Half the download: a client that kept the body would go over it by about 512 MiB.
    constexpr std::int64_t allowedGrowthBytes = downloadBytes / 2;
    for (const auto& [status, bodyBytes] : {std::pair{200, downloadBytes}, {500, floodBytes}}) {
        SCOPED_TRACE(status);
        const HostileServer server({.status = status, .bodyBytes = bodyBytes});
        const std::int64_t before = test::residentBytes();
        failure.reset();
        reports.clear();
        const auto downloader = std::make_shared<TuvelDownloader>();
        downloader->DownloadOneFileFailed = [&](int, const TuvelError& error, double) { failure = error; };
        downloader->DownloadOneFileSucceeded = uploader->uploadOneFileSucceeded;
        downloader->addFile(
            std::make_shared<TuvelFile>(TuvelFile{.url = QString::fromStdString(server.url() + "/file")}));
        downloader->startDownload();
        ASSERT_TRUE(test::waitUntil([&] { return failure || !reports.empty(); }));
        EXPECT_LT(test::residentBytes() - before, allowedGrowthBytes);
        // The successful download has to be read to its last byte, although none of it is kept,
        // while the error's body may stop early.
        if (status == 200) {
            EXPECT_THAT(reports, ElementsAre("0 sent"));
            EXPECT_EQ(server.bodyBytesSent(), bodyBytes);
        } else {
            ASSERT_TRUE(failure);
            EXPECT_TRUE(failure->isTransportError());
            EXPECT_EQ(failure->code, status);
            EXPECT_LT(server.bodyBytesSent(), floodBytes / 10);
        }
    }
}

// An upload and a download against a head that never ends: the transfer fails at the head's bound, or at its
// deadline if the head drips in, the server sees its connection closed at once, and nothing goes on reading.
TEST_F(HostileTuvel, AHeadWithoutEndClosesItsConnectionAtItsBoundOrAtTheDeadline) {
    using Head = HostileServer::EndlessHead;
    const test::FrozenClock frozen;
    for (const bool isUpload : {true, false}) {
        for (const Head head : {Head::line, Head::headers, Head::continues}) {
            for (const std::chrono::milliseconds drip : {0ms, 50ms}) {
                SCOPED_TRACE(testing::Message() << (isUpload ? "upload" : "download") << ", head "
                                                << static_cast<int>(head) << ", drip " << drip.count());
                const HostileServer hostile({.dripInterval = drip, .endlessHead = head});
                // Without a drip the head floods in and reaches its bound unaided. With one, ten
                // intervals of 50 ms must pass without a failure, and only then does the clock
                // jump the four minutes to the deadline.
                const auto meanwhile = [&] {
                    ASSERT_TRUE(test::waitUntil([&] { return hostile.headBytesSent() > 0; }));
                    if (drip > 0ms) {
                        test::runFor(10 * drip);
                        EXPECT_FALSE(failure);
                        test::advance(4min);
                    }
                };
                if (isUpload) {
                    uploadTo(hostile, meanwhile);
                    uploader = std::make_shared<TuvelUploader>();
                } else {
                    failure.reset();
                    const auto downloader = std::make_shared<TuvelDownloader>();
                    downloader->DownloadOneFileFailed = [&](int, const TuvelError& error, double) {
                        failure = error;
                    };
                    downloader->DownloadOneFileSucceeded = uploader->uploadOneFileSucceeded;
                    downloader->addFile(std::make_shared<TuvelFile>(
                        TuvelFile{.url = QString::fromStdString(hostile.url() + "/endless")}));
                    downloader->startDownload();
                    // uploadTo() calls this for an upload; for a download the test has to do it
                    // between the start and the wait.
                    meanwhile();
                    EXPECT_TRUE(test::waitUntil([&] { return failure || !reports.empty(); }));
                    EXPECT_THAT(reports, ElementsAre());
                }
                ASSERT_TRUE(failure);
                EXPECT_TRUE(failure->isTransportError());
                // One second is enough only if the client closes the connection as it fails; the
                // server must not be left sending to a transfer that is over.
                EXPECT_TRUE(test::waitUntil([&] { return hostile.closedByClient() == 1; }, 1s));

                const auto cpu = test::processCpuTime();
                const std::int64_t resident = test::residentBytes();
                // Thirty rounds move the clock by 30 seconds and let the event loop run for about
                // 1.5. A loop that kept spinning would use well over the 500 ms allowed, and one
                // that kept reading would show in the memory.
                for (int second = 0; second < 30; ++second) {
                    test::advance(1s);
                    test::runFor(50ms);
                }
                EXPECT_LT(test::processCpuTime() - cpu, 500ms);
                EXPECT_LT(test::residentBytes() - resident, 4 << 20);
            }
        }
    }
}

TEST_F(Tuvel, TheDownloaderFetchesEachAddress) {
    sink.route("/file", [](const standins::HttpRequest&) { return HttpReply{.body = "bytes"}; });
    const auto downloader = std::make_shared<TuvelDownloader>();
    // /missing has no route and fails with 404, and the queue goes on to the second file. Its
    // report carries index 1, so the index is the place in the queue and does not count successes.
    for (const char* path : {"/missing", "/file"}) {
        downloader->addFile(
            std::make_shared<TuvelFile>(TuvelFile{.url = QString::fromStdString(sink.url() + path)}));
    }
    downloader->DownloadOneFileFailed = [&](int, const TuvelError& error, double) {
        reports.push_back(std::to_string(error.code));
    };
    downloader->DownloadOneFileSucceeded = uploader->uploadOneFileSucceeded;
    downloader->DownloadAllFilesComplete = uploader->uploadAllFilesComplete;
    downloader->startDownload();
    ASSERT_TRUE(awaitReports(3));
    EXPECT_THAT(reports, ElementsAre("404", "1 sent", "done"));
}

}  // namespace
}  // namespace kx
