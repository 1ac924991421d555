// Sends a face application and polls for its result. It keeps itself alive until there is one, even if the
// page that started it has gone, and explains a failure in an alert. Main thread.
#pragma once

#include <memory>

#include "app/Network/Api/Endpoints/Profile.h"
#include "platform/core/Timer.h"

namespace kx {

class FaceReview : public std::enable_shared_from_this<FaceReview> {
public:
    using Finished = std::function<void(bool isApproved)>;

    /// Make it with std::make_shared. `finished` must be bound to its owner's life.
    explicit FaceReview(Finished finished) : finished_(std::move(finished)) {}

    void start(const KXAPITool::HostApplication& application, const QString& verifyData);

private:
    void retryApplyStatus();
    void applyStatusRequest();
    void fail(const QString& message);

    Finished finished_;
    QString faceId_;
    int retryTime_ = 0;
    platform::Timer poll_;
};

}  // namespace kx
