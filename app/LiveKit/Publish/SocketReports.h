// Passes a publisher's reports on to its delegate until the delegate cuts it off. A publisher that is still
// sending the end of a live when its session ends goes on alone, and its last reports go nowhere.
//
// Any thread may report through it; cutOff() is for the delegate's own thread, outside every report.
#pragma once

#include <condition_variable>
#include <mutex>

#include "app/LiveKit/Publish/JXStreamSocket.h"

namespace kx {

class SocketReports final : public JXStreamSocketDelegate {
public:
    explicit SocketReports(JXStreamSocketDelegate& target) : target_(&target) {}

    /// Waits for the reports under way, which take no longer than the delegate makes them.
    void cutOff();

    void socketStatus(JXStreamSocket& socket, JXLiveState status) override;
    void socketDidError(JXStreamSocket& socket, JXLiveErrorCode errorCode) override;
    void socketDebug(JXStreamSocket& socket, const JXLiveDebug& debugInfo) override;
    void socketBufferStatus(JXStreamSocket& socket, JXBufferState status) override;

private:
    /// The lock is not held while a report runs: the delegate may take locks under which it hands frames in.
    template <typename Report>
    void pass(Report report);

    std::mutex mutex_;
    std::condition_variable idle_;
    JXStreamSocketDelegate* target_;
    int reportsUnderWay_ = 0;
};

}  // namespace kx
