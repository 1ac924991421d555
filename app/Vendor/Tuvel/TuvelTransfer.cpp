#include "app/Vendor/Tuvel/TuvelTransfer.h"

#include <QCoreApplication>
#include <QTimer>
#include <limits>

#include "platform/core/Timer.h"

namespace kx {
namespace {

using Clock = std::chrono::steady_clock;
using Failure = ui::WebRequest::Failure;

constexpr int acceptedStatus = 200;
/// On the machine's clock, as a stalled transfer is a matter of real time.
constexpr std::chrono::milliseconds idleTimeout{60'000};
constexpr platform::Duration deadline = 4 * idleTimeout;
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

QString tooLong() {
    return QString("The reply is longer than %1 bytes").arg(maxReplyBytes);
}

}  // namespace

/// Why one request was cut short, and its timers. Its request's callbacks own it, so it goes with the
/// request.
struct TuvelTransfer::Step {
    std::optional<QString> abortReason;
    platform::Timer deadline;  ///< Does not restart.
    QTimer idle;               ///< Restarts at each byte.
};

bool TuvelTransfer::start() {
    if (isRunning_ || files_.empty()) {
        return false;
    }
    isRunning_ = true;
    isCancelled_ = false;
    runStep(0);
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
        currentTask_->cancel();
    }
    return true;
}

void TuvelTransfer::runStep(int index) {
    TuvelFile& file = *files_[index];
    file.startTime = Clock::now();
    ui::WebRequest::Head head = headFor(file);
    // A successful reply that may be long is counted and dropped; any other is cut at its bound.
    const qint64 maxBodyBytes = takesLongReplies() ? std::numeric_limits<qint64>::max() / 2 : maxReplyBytes;
    head.keptBodyBytes = takesLongReplies() ? maxReplyBytes : -1;
    auto* request = new ui::WebRequest(std::move(head), maxBodyBytes, QCoreApplication::instance());
    currentTask_ = request;
    const auto step = std::make_shared<Step>();
    const auto cut = [step = step.get(), request](const QString& reason) {
        step->abortReason = reason;
        request->cancel(Failure::cancelled, reason);
    };
    step->idle.setSingleShot(true);
    step->idle.setInterval(idleTimeout);
    QObject::connect(&step->idle, &QTimer::timeout, request, [cut] { cut("The transfer made no progress"); });
    // Its time counts from when it leaves the queue of its host's connections.
    request->onStarted = [step = step.get(), cut] {
        step->deadline.start(deadline, [cut] { cut("The transfer ran past its deadline"); });
        step->idle.start();
    };
    request->onProgress = [this, index, &file, step = step.get(), request, cut] {
        step->idle.start();
        if (request->sentBytes() > 0) {
            report(progressed_, index, TuvelProgress{file.totalBytes, request->sentBytes()},
                   secondsSince(file.startTime));
        }
        const int status = request->status();
        if (request->isRunning() && status != 0 && status != acceptedStatus &&
            request->receivedBytes() > maxReplyBytes) {
            cut(tooLong());
        }
    };
    request->onFinished = [self = shared_from_this(), index, request, step] {
        step->deadline.cancel();
        step->idle.stop();
        request->deleteLater();
        self->finishStep(index, *request, *step);
    };
}

std::optional<TuvelError> TuvelTransfer::transportError(const ui::WebRequest& request,
                                                        const Step& step) const {
    const ui::WebRequest::Reply& reply = request.reply();
    if (step.abortReason && !isCancelled_) {
        // A cut ends the request without its reply; what is known of it is its status.
        return TuvelError{TuvelError::networkDomain, request.status(), *step.abortReason};
    }
    if (reply.failure == Failure::tooLarge && reply.status != 0) {
        return TuvelError{TuvelError::networkDomain, reply.status, tooLong()};
    }
    if (reply.status == 0 || (reply.status == acceptedStatus && reply.failure != Failure::none)) {
        return TuvelError{TuvelError::networkDomain, static_cast<int>(reply.failure), reply.error};
    }
    return std::nullopt;
}

void TuvelTransfer::finishStep(int index, const ui::WebRequest& request, const Step& step) {
    TuvelFile& file = *files_[index];
    file.endTime = Clock::now();
    const double seconds = secondsSince(file.startTime, file.endTime);
    const ui::WebRequest::Reply& reply = request.reply();
    if (const auto error = transportError(request, step)) {
        report(failed_, index, *error, seconds);
        return;
    }
    if (reply.status == acceptedStatus) {
        // An upload that succeeded sent all of it.
        report(succeeded_, index, file.totalBytes, seconds);
    } else if (failed_) {
        report(failed_, index,
               TuvelError{TuvelError::serviceDomain, reply.status, QString::fromUtf8(reply.body)}, seconds);
    }
    if (index + 1 < std::ssize(files_) && !isCancelled_) {
        runStep(index + 1);
    } else if (completed_) {
        report(completed_);
        stop();
    }
}

}  // namespace kx
