/*
 * Drives a platform camera from one stored configuration. Each setter edits a field of it; most
 * then hand the whole to the camera through apply, which also works before capture starts. A
 * change of position is the exception, as it needs the camera stopped, so SetFrontCam restarts a
 * running capture instead.
 */
#include "framework/ve/modules/vcap/VideoCam.h"

#include <algorithm>

#include "framework/ve/engine/base/HardwareAbility.h"
#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

using platform::CameraPosition;
using platform::Size;
using namespace platform::cameraPreset;

// The smallest preset that covers either side.
Size FindPreset(Size wanted) {
    // Sorted from small to large, since the first match wins. One covered side is enough: 1280x480
    // gives 640x480, because the height fits. A size that exceeds the largest on both sides also
    // falls back to 640x480.
    constexpr std::array presets = {size352x288, size640x480, size1280x720, size1920x1080};
    const auto found = std::ranges::find_if(
        presets, [&](Size size) { return wanted.width <= size.width || wanted.height <= size.height; });
    return found == presets.end() ? size640x480 : *found;
}

// The smallest of the device's formats that covers both sides. None of them is binned.
Size findFormat(Size wanted, Size active) {
    constexpr std::array formats = {size352x288, size640x480, size960x540, size1280x720, size1920x1080};
    // Both sides must fit here, so 1280x480 gives 1280x720. If nothing is large enough, the
    // current preset stays.
    const auto found = std::ranges::find_if(
        formats, [&](Size size) { return wanted.width <= size.width && wanted.height <= size.height; });
    return found == formats.end() ? active : *found;
}

}  // namespace

CVideoCam::CVideoCam(platform::Queue& queue, platform::VideoFeed::Handler onFrame)
    : queue_(queue),
      onFrame_(std::move(onFrame)),
      // A camera switched off in the settings gives black pictures, so that a live still goes out.
      configuration_{.position = CameraPosition::back,
                     .preset = size640x480,
                     .frameRate = 15,
                     .whenSwitchedOff = platform::WhenSwitchedOff::standIn} {}

int CVideoCam::StartCapture() {
    // Stopping first lets apply change the position, which is not allowed while the camera runs.
    StopCapture();
    CLog::RT("[INFO] vcap -- start capture[create cam begin].\n");
    apply();
    CLog::RT("[INFO] vcap -- start capture[create cam complete].\n");
    CLog::RT("[INFO] vcap -- start capture[startRunning begin].\n");
    const platform::CaptureResult result = camera_.start(queue_, onFrame_);
    // Black pictures count as success too, and only the log tells them apart. Failures give -1
    // when the camera is busy and -2 for every other reason.
    if (result) {
        if (result.isStandIn) {
            CLog::RT("[INFO] vcap -- %s; black pictures stand in.\n", result.message);
        }
        CLog::RT("[INFO] vcap -- start capture[startRunning complete].\n");
        return 0;
    }
    CLog::RT("[ERROR] vcap -- %s\n", result.message);
    if (result.status == platform::CaptureStatus::busy) {
        CLog::RT("[ERROR] vcap -- can't add input.\n");
        return -1;
    }
    CLog::RT("[ERROR] vcap -- alloc input failed.\n");
    return -2;
}

void CVideoCam::StopCapture() {
    // Does nothing while the camera is stopped, so StartCapture can call it every time.
    if (camera_.isRunning()) {
        CLog::RT("[INFO] vcap -- stop capture[begin].\n");
        camera_.stop();
        CLog::RT("[INFO] vcap -- stop capture[complete].\n");
    }
}

void CVideoCam::SetFrameRate(int framesPerSecond) {
    configuration_.frameRate =
        framesPerSecond < 1 ? platform::CameraConfiguration().frameRate : framesPerSecond;
    apply();
}

void CVideoCam::SetVideoSize(Size size) {
    const bool choosesFormat = CHardwareAbility::GetInstance().require_video_binned();
    configuration_.preset = choosesFormat ? findFormat(size, configuration_.preset) : FindPreset(size);
    apply();
}

void CVideoCam::SetTorch(bool on) {
    configuration_.torch = on;
    apply();
}

int CVideoCam::SetFrontCam(bool front) {
    const CameraPosition position = front ? CameraPosition::front : CameraPosition::back;
    // The exchange comes first, so the position is remembered even while the camera is stopped and
    // used at the next start. A restart happens only if it changed during capture, and its error
    // code is then the result.
    return std::exchange(configuration_.position, position) != position && camera_.isRunning()
               ? StartCapture()
               : 0;
}

bool CVideoCam::SetRotation(int degrees) {
    // Full turns are dropped before comparing, so 450 after 90 counts as no change. The remainder
    // keeps its sign: -90 and 270 are different values here, and switching between them applies
    // the configuration again.
    if (std::exchange(configuration_.turnDegrees, degrees % 360) == degrees % 360) {
        return false;
    }
    // 0 and 180 degrees give portrait, 90 and 270 landscapeRight; the exact angle goes along in
    // turnDegrees.
    configuration_.orientation = degrees % 180 == 0 ? platform::VideoOrientation::portrait
                                                    : platform::VideoOrientation::landscapeRight;
    apply();
    return true;
}

void CVideoCam::apply() {
    // Only a change of position can fail, and that is never made while the camera runs.
    std::ignore = camera_.configure(configuration_);
}

}  // namespace AVE
