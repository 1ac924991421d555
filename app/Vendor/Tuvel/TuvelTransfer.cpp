#include "app/Vendor/Tuvel/TuvelTransfer.h"

#include <QNetworkAccessManager>

namespace kx {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int acceptedStatus = 200;
constexpr int idleTimeoutMs = 60'000;

double secondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double>(end - start).count();
}

/// By a copy, since a callback may stop the transfer and so drop itself.
template <typename Callback, typename... Args>
void report(Callback callback, const Args&... args) {
    if (callback) {
        callback(args...);
    }
}

}  // namespace

bool TuvelTransfer::start() {
    if (isRunning_ || files_.empty()) {
        return false;
    }
    isRunning_ = true;
    isCancelled_ = false;
    const Session session(new QNetworkAccessManager, [](QObject* manager) { manager->deleteLater(); });
    session->setTransferTimeout(idleTimeoutMs);
    runStep(session, 0);
    return true;
}

void TuvelTransfer::stop() {
    succeeded_ = nullptr;
    failed_ = nullptr;
    progressed_ = nullptr;
    completed_ = nullptr;
    isRunning_ = false;
}

bool TuvelTransfer::cancel() {
    stop();
    isCancelled_ = true;
    if (currentTask_) {
        currentTask_->abort();
    }
    return true;
}

void TuvelTransfer::runStep(const Session& session, int index) {
    TuvelFile& file = *files_[index];
    file.startTime = Clock::now();
    QNetworkReply* const reply = send(*session, file);
    currentTask_ = reply;
    // Qt does not know the length of a streamed body: its total is merely what has been sent so far.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, index, &file](qint64 sent, qint64) {
        if (sent > 0) {
            report(progressed_, index, TuvelProgress{file.totalBytes, sent}, secondsSince(file.startTime));
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [self = shared_from_this(), session, index, reply] {
                         reply->deleteLater();
                         self->finishStep(session, index, *reply);
                     });
}

void TuvelTransfer::finishStep(const Session& session, int index, QNetworkReply& reply) {
    TuvelFile& file = *files_[index];
    file.endTime = Clock::now();
    const double seconds = secondsSince(file.startTime, file.endTime);
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || (status == acceptedStatus && reply.error() != QNetworkReply::NoError)) {
        report(failed_, index, TuvelError{TuvelError::networkDomain, reply.error(), reply.errorString()},
               seconds);
        return;
    }
    if (status == acceptedStatus) {
        report(succeeded_, index, file.totalBytes, seconds);
    } else if (failed_) {
        report(failed_, index,
               TuvelError{TuvelError::serviceDomain, status, QString::fromUtf8(reply.readAll())}, seconds);
    }
    if (index + 1 < std::ssize(files_) && !isCancelled_) {
        runStep(session, index + 1);
    } else if (completed_) {
        report(completed_);
        stop();
    }
}

}  // namespace kx
