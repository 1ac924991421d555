#include "app/LiveKit/Publish/FrameGate.h"

#include <algorithm>

namespace kx {

bool FrameGate::admit(JXFrame& frame) {
    if (const auto* video = dynamic_cast<const JXVideoFrame*>(&frame)) {
        hasKeyFrameVideo_ |= video->isKeyFrame && hasCaptureAudio_;
    } else {
        hasCaptureAudio_ = true;
    }
    if (!AVAlignment()) {
        return false;
    }
    frame.timestamp = uploadTimestamp(frame.timestamp);
    return true;
}

std::uint64_t FrameGate::uploadTimestamp(std::uint64_t captureTimeMs) {
    if (!relativeTimestamps_) {
        relativeTimestamps_ = captureTimeMs;
    }
    // The other medium may still deliver a frame that was captured before the first to pass.
    return captureTimeMs - std::min(captureTimeMs, *relativeTimestamps_);
}

}  // namespace kx
