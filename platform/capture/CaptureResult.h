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

struct [[nodiscard]] CaptureResult {
    CaptureStatus status = CaptureStatus::ok;
    std::string message;  ///< One line that names the source and says what to do.

    explicit operator bool() const { return status == CaptureStatus::ok; }
};

}  // namespace platform
