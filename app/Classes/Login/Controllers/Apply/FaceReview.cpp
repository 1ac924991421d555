/*
 * Submits a face application, takes the faceId from the reply and asks for the status until the
 * answer is final or the polls are used up. Control runs from start to retryApplyStatus, over the
 * timer to applyStatusRequest, and back while the review is still running.
 */
#include "app/Classes/Login/Controllers/Apply/FaceReview.h"

#include "app/Common/UI/CommonFunc.h"

namespace kx {
namespace {

constexpr std::chrono::seconds pollInterval{5};
constexpr int maxPolls = 6;
constexpr qint64 stillRunningCode = 3;

}  // namespace

void FaceReview::start(const KXAPITool::HostApplication& application, const QString& verifyData) {
    const auto self = shared_from_this();
    ApiCallbacks callbacks;
    callbacks.success = [self](const ApiReply& reply) {
        self->faceId_ = safeStringValueForKey(reply.data(), "faceId");
        self->faceId_.isEmpty() ? self->fail("审核出错，请重试") : self->retryApplyStatus();
    };
    callbacks.error = [self](const ApiReply& reply) { self->fail(reply.message()); };
    callbacks.failure = [self](const RequestFailure&) { self->fail("网络错误"); };
    KXAPITool::applyFaceRealName(application, verifyData, std::move(callbacks));
}

// retryTime_ is never set back: six waits of 5 s allow six requests, and the seventh call reports
// the timeout.
void FaceReview::retryApplyStatus() {
    if (retryTime_ == maxPolls) {
        return fail("审核超时，请稍后再试");
    }
    ++retryTime_;
    poll_.start(pollInterval, [self = shared_from_this()] { self->applyStatusRequest(); });
}

void FaceReview::applyStatusRequest() {
    const auto self = shared_from_this();
    ApiCallbacks callbacks;
    callbacks.success = [self](const ApiReply&) { self->finished_(true); };
    callbacks.error = [self](const ApiReply& reply) {
        reply.code() == stillRunningCode ? self->retryApplyStatus() : self->fail(reply.message());
    };
    // A lost connection uses up one poll and does not end the review.
    callbacks.failure = [self](const RequestFailure&) { self->retryApplyStatus(); };
    KXAPITool::applyFaceDeal(faceId_, std::move(callbacks));
}

void FaceReview::fail(const QString& message) {
    // The owner hears first, so its page has left the reviewing state when the alert opens.
    finished_(false);
    CommonFunc::showAlert(message);
}

}  // namespace kx
