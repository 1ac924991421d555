#include "app/Vendor/Tuvel/TuvelTransfer.h"

#include <QNetworkAccessManager>

#include "platform/core/Timer.h"
#include "ui/core/TlsTrust.h"

namespace kx {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int acceptedStatus = 200;
constexpr int idleTimeoutMs = 60'000;
constexpr platform::Duration deadline = std::chrono::milliseconds(4 * idleTimeoutMs);
constexpr qint64 maxReplyBytes = 1 << 20;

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

/// What one request has received, and why it was cut short. Lives as long as the request's connections.
struct TuvelTransfer::Step {
    QByteArray kept;  ///< The start of the reply.
    qint64 receivedBytes = 0;
    std::optional<QString> abortReason;
    platform::Timer deadline;
};

QNetworkRequest TuvelTransfer::requestFor(const QUrl& url) const {
    QNetworkRequest request(url);
    if (url.scheme() == "https") {
        request.setSslConfiguration(trust_);
    }
    return request;
}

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

// The trust file is read off the main thread; meanwhile a cancel ends the run before its step is sent.
void TuvelTransfer::runStep(const Session& session, int index) {
    if (addressOf(*files_[index]).scheme() != "https") {
        sendStep(session, index);
        return;
    }
    ui::withTrustedTlsConfiguration(
        session.get(), [self = shared_from_this(), session, index](const QSslConfiguration& trust) {
            if (!self->isCancelled_) {
                self->trust_ = trust;
                self->sendStep(session, index);
            }
        });
}

void TuvelTransfer::sendStep(const Session& session, int index) {
    TuvelFile& file = *files_[index];
    file.startTime = Clock::now();
    QNetworkReply* const reply = send(*session, file);
    currentTask_ = reply;
    const auto step = std::make_shared<Step>();
    // The step owns its timer, so neither holds the other alive; the step lives as long as the reply does.
    const auto cut = [step = step.get(), reply = QPointer(reply)](const QString& reason) {
        step->abortReason = reason;
        if (reply) {
            reply->abort();
        }
    };
    step->deadline.start(deadline, [cut] { cut("The transfer ran past its deadline"); });
    // Qt does not know the length of a streamed body: its total is merely what has been sent so far.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, index, &file](qint64 sent, qint64) {
        if (sent > 0) {
            report(progressed_, index, TuvelProgress{file.totalBytes, sent}, secondsSince(file.startTime));
        }
    });
    // Read as it comes, so that Qt holds no more of it than we do.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, step, reply, cut] {
        const QByteArray piece = reply->readAll();
        step->receivedBytes += piece.size();
        step->kept += piece.left(maxReplyBytes - step->kept.size());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (step->receivedBytes > maxReplyBytes && !(status == acceptedStatus && takesLongReplies())) {
            cut(QString("The reply is longer than %1 bytes").arg(maxReplyBytes));
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [self = shared_from_this(), session, index, reply, step] {
                         reply->deleteLater();
                         step->deadline.cancel();
                         self->finishStep(session, index, *reply, *step);
                     });
}

std::optional<TuvelError> TuvelTransfer::transportError(QNetworkReply& reply, const Step& step) const {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (step.abortReason && !isCancelled_) {
        return TuvelError{TuvelError::networkDomain, status, *step.abortReason};
    }
    if (status == 0 || (status == acceptedStatus && reply.error() != QNetworkReply::NoError)) {
        return TuvelError{TuvelError::networkDomain, reply.error(), reply.errorString()};
    }
    return std::nullopt;
}

void TuvelTransfer::finishStep(const Session& session, int index, QNetworkReply& reply, const Step& step) {
    TuvelFile& file = *files_[index];
    file.endTime = Clock::now();
    const double seconds = secondsSince(file.startTime, file.endTime);
    if (const auto error = transportError(reply, step)) {
        report(failed_, index, *error, seconds);
        return;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == acceptedStatus) {
        report(succeeded_, index, file.totalBytes, seconds);
    } else if (failed_) {
        report(failed_, index, TuvelError{TuvelError::serviceDomain, status, QString::fromUtf8(step.kept)},
               seconds);
    }
    if (index + 1 < std::ssize(files_) && !isCancelled_) {
        runStep(session, index + 1);
    } else if (completed_) {
        report(completed_);
        stop();
    }
}

}  // namespace kx
