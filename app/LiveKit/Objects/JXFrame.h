// Encoded frames on their way from an encoder to the publisher. Each belongs to one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/SampleBuffer.h"

namespace kx {

struct JXFrame {
    virtual ~JXFrame() = default;

    /// In milliseconds: the capture time, until the session turns it into stream time.
    std::uint64_t timestamp = 0;
    /// One NAL unit without start code or length, or one raw AAC frame.
    std::string data;
    std::string header;
};

struct JXVideoFrame : JXFrame {
    bool isKeyFrame = false;
    /// Bare NAL units; empty before the encoder's first key frame.
    std::string sps;
    std::string pps;
};

struct JXAudioFrame : JXFrame {
    std::string audioInfo;  ///< The AudioSpecificConfig.
};

using JXFramePtr = std::unique_ptr<JXFrame>;

/// A moment of the media clock in milliseconds, with which captured pictures and sound are stamped.
inline std::uint64_t captureTimeMs(platform::MediaClock::time_point moment = platform::MediaClock::now()) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

}  // namespace kx
