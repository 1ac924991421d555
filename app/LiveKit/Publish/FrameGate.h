// Holds frames back until sound and picture can start together, at a key frame, and counts stream time from
// the first that passes. One thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "app/LiveKit/Objects/JXFrame.h"

namespace kx {

class FrameGate {
public:
    /// Some 1.5 s of sound, which covers the time that the encoder takes for the key frame.
    static constexpr std::size_t maxHeldSoundFrames = 64;

    /// With a single medium there is nothing to wait for.
    explicit FrameGate(bool hasBothMedia = true) : hasBothMedia_(hasBothMedia) {}

    /// The frames that may be sent now, in order, their capture times turned into stream time. The first to
    /// pass is a key frame that follows sound. Sound that comes while the gate waits for it is held, and
    /// follows it if it was captured no earlier.
    std::vector<JXFramePtr> admit(JXFramePtr frame);

    /// Whether frames pass.
    bool isOpen() const { return AVAlignment(); }

    /// True once, when sound has come and the gate waits for a key frame, which the encoder would otherwise
    /// give only at its next interval.
    bool takeKeyFrameWish();

    /// For a new connection, which shows pictures only from a key frame on: the gate closes again and leaves
    /// out what was captured before the frame that opens it, while stream time goes on. Should no picture
    /// come while it holds its fill of sound, as in the background, the sound goes on alone.
    void restart();

private:
    bool AVAlignment() const { return !hasBothMedia_ || (hasCaptureAudio_ && hasKeyFrameVideo_); }
    void hold(JXFramePtr sound, std::vector<JXFramePtr>& passed);
    void pass(JXFramePtr frame, std::vector<JXFramePtr>& passed);
    void passHeldSound(std::vector<JXFramePtr>& passed);
    std::optional<std::uint64_t> uploadTimestamp(std::uint64_t captureTimeMs);

    bool hasBothMedia_;
    bool hasCaptureAudio_ = false;
    bool hasKeyFrameVideo_ = false;
    bool keyFrameWished_ = false;
    bool restarted_ = false;
    bool soundAlone_ = false;  ///< Sound passes while the gate waits for a key frame.
    std::deque<JXFramePtr> heldSound_;
    std::optional<std::uint64_t> relativeTimestamps_;
    /// The capture time of the first frame that passed on this connection.
    std::optional<std::uint64_t> openedAtMs_;
};

}  // namespace kx
