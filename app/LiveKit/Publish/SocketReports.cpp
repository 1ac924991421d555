/*
 * Forwards each report to a target that cutOff() can take away. Each report method goes through
 * pass(), which counts the report in and out under the mutex but runs it unlocked. cutOff() waits
 * for that count to reach 0, and the target is not called after that.
 */
#include "app/LiveKit/Publish/SocketReports.h"

namespace kx {

void SocketReports::cutOff() {
    std::unique_lock lock(mutex_);
    // Cleared before the wait, so later reports turn back and the count can only fall.
    target_ = nullptr;
    idle_.wait(lock, [this] { return reportsUnderWay_ == 0; });
}

template <typename Report>
void SocketReports::pass(Report report) {
    JXStreamSocketDelegate* target = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!target_) {
            return;
        }
        // Target and count are handled under one lock: either cutOff() counts this report in, or
        // this report finds null.
        target = target_;
        ++reportsUnderWay_;
    }
    report(*target);
    const std::lock_guard lock(mutex_);
    if (--reportsUnderWay_ == 0) {
        idle_.notify_all();
    }
}

void SocketReports::socketStatus(JXStreamSocket& socket, JXLiveState status) {
    pass([&](JXStreamSocketDelegate& target) { target.socketStatus(socket, status); });
}

void SocketReports::socketDidError(JXStreamSocket& socket, JXLiveErrorCode errorCode) {
    pass([&](JXStreamSocketDelegate& target) { target.socketDidError(socket, errorCode); });
}

void SocketReports::socketDebug(JXStreamSocket& socket, const JXLiveDebug& debugInfo) {
    pass([&](JXStreamSocketDelegate& target) { target.socketDebug(socket, debugInfo); });
}

void SocketReports::socketBufferStatus(JXStreamSocket& socket, JXBufferState status) {
    pass([&](JXStreamSocketDelegate& target) { target.socketBufferStatus(socket, status); });
}

}  // namespace kx
