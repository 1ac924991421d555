#include "app/LiveKit/Publish/FrameGate.h"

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
    const std::optional<std::uint64_t> streamTimeMs = uploadTimestamp(frame.timestamp);
    if (streamTimeMs) {
        frame.timestamp = *streamTimeMs;
    }
    return streamTimeMs.has_value();
}

bool FrameGate::takeKeyFrameWish() {
    if (keyFrameWished_ || !hasBothMedia_ || !hasCaptureAudio_ || hasKeyFrameVideo_) {
        return false;
    }
    keyFrameWished_ = true;
    return true;
}

std::optional<std::uint64_t> FrameGate::uploadTimestamp(std::uint64_t captureTimeMs) {
    if (!relativeTimestamps_) {
        relativeTimestamps_ = captureTimeMs;
    }
    // The other medium may still deliver a frame that was captured before the first to pass. Stamped at 0,
    // several would pile up there, ahead of their time; the stream starts after them instead.
    if (captureTimeMs < *relativeTimestamps_) {
        return std::nullopt;
    }
    return captureTimeMs - *relativeTimestamps_;
}

}  // namespace kx
