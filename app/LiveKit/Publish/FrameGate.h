// Holds frames back until sound and picture can start together, at a key frame, and counts stream time from
// the first that passes. One thread at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "app/LiveKit/Objects/JXFrame.h"

namespace kx {

class FrameGate {
public:
    /// With a single medium there is nothing to wait for.
    explicit FrameGate(bool hasBothMedia = true) : hasBothMedia_(hasBothMedia) {}

    /// Whether the frame may be sent; if so, its capture time has become stream time.
    bool admit(JXFrame& frame);

    /// True once, when sound has come and the gate waits for a key frame, which the encoder would otherwise
    /// give only at its next interval.
    bool takeKeyFrameWish();

private:
    bool AVAlignment() const { return !hasBothMedia_ || (hasCaptureAudio_ && hasKeyFrameVideo_); }
    std::optional<std::uint64_t> uploadTimestamp(std::uint64_t captureTimeMs);

    bool hasBothMedia_;
    bool hasCaptureAudio_ = false;
    bool hasKeyFrameVideo_ = false;
    bool keyFrameWished_ = false;
    std::optional<std::uint64_t> relativeTimestamps_;
};

}  // namespace kx
