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
            hold(std::move(frame), passed);
        }
        return passed;
    }
    pass(std::move(frame), passed);
    passHeldSound(passed);
    return passed;
}

void FrameGate::hold(JXFramePtr sound, std::vector<JXFramePtr>& passed) {
    if (soundAlone_) {
        pass(std::move(sound), passed);
        return;
    }
    heldSound_.push_back(std::move(sound));
    if (heldSound_.size() <= maxHeldSoundFrames) {
        return;
    }
    // A live that has been on the air keeps its sound when its pictures stop.
    if (restarted_) {
        soundAlone_ = true;
        passHeldSound(passed);
    } else {
        heldSound_.pop_front();
    }
}

void FrameGate::pass(JXFramePtr frame, std::vector<JXFramePtr>& passed) {
    if (const std::optional<std::uint64_t> streamTimeMs = uploadTimestamp(frame->timestamp)) {
        frame->timestamp = *streamTimeMs;
        passed.push_back(std::move(frame));
    }
}

void FrameGate::passHeldSound(std::vector<JXFramePtr>& passed) {
    for (; !heldSound_.empty(); heldSound_.pop_front()) {
        pass(std::move(heldSound_.front()), passed);
    }
}

bool FrameGate::takeKeyFrameWish() {
    if (keyFrameWished_ || !hasBothMedia_ || !hasCaptureAudio_ || hasKeyFrameVideo_) {
        return false;
    }
    keyFrameWished_ = true;
    return true;
}

void FrameGate::restart() {
    restarted_ = true;
    soundAlone_ = false;
    hasKeyFrameVideo_ = false;
    keyFrameWished_ = false;
    heldSound_.clear();
    openedAtMs_.reset();
}

std::optional<std::uint64_t> FrameGate::uploadTimestamp(std::uint64_t captureTimeMs) {
    if (!openedAtMs_) {
        openedAtMs_ = captureTimeMs;
    }
    if (!relativeTimestamps_) {
        relativeTimestamps_ = captureTimeMs;
    }
    // The other medium may still deliver a frame that was captured before the first to pass. Stamped at 0,
    // several would pile up there, ahead of their time; the stream starts after them instead. On a new
    // connection they would come before its first picture.
    if (captureTimeMs < *openedAtMs_) {
        return std::nullopt;
    }
    return captureTimeMs - *relativeTimestamps_;
}

}  // namespace kx
