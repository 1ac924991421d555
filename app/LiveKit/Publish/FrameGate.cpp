#include "app/LiveKit/Publish/FrameGate.h"

namespace kx {

std::vector<JXFramePtr> FrameGate::admit(JXFramePtr frame) {
    const auto* video = dynamic_cast<const JXVideoFrame*>(frame.get());
    if (video) {
        hasKeyFrameVideo_ |= video->isKeyFrame && hasCaptureAudio_;
    } else {
        hasCaptureAudio_ = true;
    }
    std::vector<JXFramePtr> passed;
    if (!AVAlignment()) {
        // The key frame comes out of its encoder later than the sound that was captured with it.
        if (!video) {
            heldSound_.push_back(std::move(frame));
            if (heldSound_.size() > maxHeldSoundFrames) {
                heldSound_.pop_front();
            }
        }
        return passed;
    }
    pass(std::move(frame), passed);
    for (; !heldSound_.empty(); heldSound_.pop_front()) {
        pass(std::move(heldSound_.front()), passed);
    }
    return passed;
}

void FrameGate::pass(JXFramePtr frame, std::vector<JXFramePtr>& passed) {
    if (const std::optional<std::uint64_t> streamTimeMs = uploadTimestamp(frame->timestamp)) {
        frame->timestamp = *streamTimeMs;
        passed.push_back(std::move(frame));
    }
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
