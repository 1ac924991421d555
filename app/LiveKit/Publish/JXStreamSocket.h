// A publisher of encoded frames. Any thread may call it and destroy it, except its own.
#pragma once

#include "app/LiveKit/Objects/JXFrame.h"
#include "app/LiveKit/Objects/JXLiveDebug.h"
#include "app/LiveKit/Objects/JXLiveState.h"

namespace kx {

class JXStreamSocket;

/// Trends arrive on the main thread, all else on the publisher's own.
class JXStreamSocketDelegate {
public:
    virtual void socketStatus(JXStreamSocket& /*socket*/, JXLiveState /*status*/) {}
    virtual void socketDidError(JXStreamSocket& /*socket*/, JXLiveErrorCode /*errorCode*/) {}
    /// About once a second while frames are sent.
    virtual void socketDebug(JXStreamSocket& /*socket*/, const JXLiveDebug& /*debugInfo*/) {}
    virtual void socketBufferStatus(JXStreamSocket& /*socket*/, JXBufferState /*status*/) {}

protected:
    ~JXStreamSocketDelegate() = default;
};

class JXStreamSocket {
public:
    /// Waits for the reports that are due, and for a stop's sending, so hold no lock that the delegate takes.
    virtual ~JXStreamSocket() = default;

    /// Before start(). The delegate must outlive the publisher.
    virtual void setDelegate(JXStreamSocketDelegate* delegate) = 0;

    // All three return at once.
    virtual void start() = 0;
    virtual void stop() = 0;
    /// The frame carries stream time.
    virtual void sendFrame(JXFramePtr frame) = 0;
};

}  // namespace kx
