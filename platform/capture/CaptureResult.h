// The outcome of starting a camera, microphone, speaker or screen grab.
#pragma once

#include <string>

namespace platform {

enum class CaptureStatus {
    ok,
    busy,         ///< Somebody else owns the camera.
    denied,       ///< The user has refused the permission.
    unavailable,  ///< The source is missing or unreadable.
};

/// What a start does with a source that the settings switch off ("none"): it fails, or a stand-in takes
/// its place and runs as the source would, in real time: silence for a microphone, a black picture for a
/// camera.
enum class WhenSwitchedOff { fail, standIn };

struct [[nodiscard]] CaptureResult {
    CaptureStatus status = CaptureStatus::ok;
    /// One line that names the source and says what to do; or, for a stand-in, that the source is off.
    std::string message;
    /// The source is switched off and its stand-in runs; the status is ok.
    bool isStandIn = false;

    explicit operator bool() const { return status == CaptureStatus::ok; }
};

}  // namespace platform
