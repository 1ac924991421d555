// The engine's hold on the platform's camera. It lives on the camera queue, where the pictures arrive too.
// Each setting holds at once if the camera runs, else from its next start.
#pragma once

#include "platform/capture/Camera.h"

namespace AVE {

class CVideoCam {
public:
    CVideoCam(platform::Queue& queue, platform::VideoFeed::Handler onFrame);

    /// 0, or -1 when somebody else has the camera, or -2 when it cannot be opened.
    int StartCapture();
    void StopCapture();

    void SetFrameRate(int framesPerSecond);
    /// Longer side first.
    void SetVideoSize(platform::Size size);
    void SetTorch(bool on);
    /// Restarts a running camera, and returns as StartCapture does.
    int SetFrontCam(bool front);

    /// Makes the pictures lie so that a counter-clockwise turn by `degrees` sets them upright, as those of
    /// a sensor that is fixed in a turned device do. Returns whether that is a change.
    bool SetRotation(int degrees);

private:
    void apply();

    platform::Queue& queue_;
    const platform::VideoFeed::Handler onFrame_;
    platform::CameraConfiguration configuration_;
    platform::Camera camera_;
};

}  // namespace AVE
