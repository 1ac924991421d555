// How much memory the uploader takes while it sends a file of 500 MB.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include "app/Vendor/Tuvel/TuvelUploader.h"
#include "benchmarks/support/Figures.h"
#include "ui/core/MainQueueBridge.h"

namespace {

/// Sends a file of that size, and returns the process's largest resident size meanwhile; nothing if it fails.
std::optional<double> peakMbWhileSending(qint64 bytes) {
    QTemporaryFile source;
    QTcpServer sink;
    if (!source.open() || !source.resize(bytes) || !sink.listen(QHostAddress::LocalHost)) {
        return std::nullopt;
    }
    const auto file = kx::TuvelFile::withPath(source.fileName());
    double peakMb = 0;
    qint64 received = 0;
    QObject::connect(&sink, &QTcpServer::newConnection, [&] {
        QTcpSocket* const client = sink.nextPendingConnection();
        client->setReadBufferSize(256 * 1024);
        QObject::connect(client, &QTcpSocket::readyRead, [&, client] {
            const QByteArray piece = client->readAll();
            received += piece.size();
            peakMb = std::max(peakMb, bench::residentMb());
            if (received > file->totalBytes && piece.endsWith("--\r\n")) {
                client->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            }
        });
    });
    const auto uploader = std::make_shared<kx::TuvelUploader>();
    uploader->addFile(file);
    uploader->uploadOneFileFailed = [](auto&&...) { QCoreApplication::exit(1); };
    uploader->uploadOneFileSucceeded = [](auto&&...) { QCoreApplication::exit(0); };
    uploader->startUploadWithURL(QString("http://127.0.0.1:%1/hello").arg(sink.serverPort()));
    return QCoreApplication::exec() == 0 ? std::optional(peakMb) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    // The uploader's connections report through the platform's main queue.
    const ui::MainQueueBridge bridge;
    // The first upload loads the network code and the table of content types.
    const bool isWarm = peakMbWhileSending(1024).has_value();
    const double beforeMb = bench::residentMb();
    const auto peakMb = peakMbWhileSending(500 << 20);
    if (!isWarm || !peakMb) {
        qCritical("the upload has failed");
        return 1;
    }
    bench::report("upload.rss_growth_mb", *peakMb - beforeMb);
}
