// The capture module's variant for a video device of the app. It stamps the device's frames by the
// capture clock, and passes the camera's controls on; settings made earlier are replayed into a new device.
#pragma once

#include <mutex>

#include "framework/ve/modules/vcap/external/VideoCaptureBase.h"
#include "framework/ve/modules/vcap/plugins/VideoCapture.h"

namespace AVE {

class VideoCapExternal : public VideoCaptureBase {
public:
    VideoCapExternal(CCaptureClock& clock, VideoCaptureFactory& factory)
        : VideoCaptureBase(clock), factory_(factory) {}

    int InitModule() override;
    int StartModule() override;
    int StopModule() override;
    int UninitModule() override;

    int StartCapture() override;
    int StopCapture() override;

    int SetResolution(int, int) override { return -1; }
    int SetAppOrientation(int) override { return -1; }

    // Each gives -1 while there is no device with controls.
    int SetFrameRate(int framesPerSecond) override;
    int SetEncodeResolution(int width, int height) override;
    int SetFrontCam(int front) override;
    int SetView(platform::ViewHandlePtr view) override;
    int SetViewMode(int mode) override;
    int SetViewRotation(int degrees) override;
    int SetCaptureRotation(int orientation) override;
    int EnableTorch(bool on) override;
    int StartPreview() override;
    int StopPreview() override;
    int TakeSnapshot(SnapshotDelegate done) override;

    std::optional<Ticks> UpdateVideoTimeStamp(Ticks time) override;

private:
    template <typename Control, typename... Args>
    int forward(Control control, const Args&... args) {
        const std::lock_guard lock(controlsMutex_);
        return controls_ ? (controls_->*control)(args...) : -1;
    }

    VideoCaptureFactory& factory_;
    VideoCaptureDeviceBase* device_ = nullptr;
    std::shared_ptr<VideoCaptureDeviceBase::Client> client_;
    std::mutex controlsMutex_;
    SupportsVideoCapture* controls_ = nullptr;

    platform::ViewHandlePtr view_;
    int front_ = 0;
    std::atomic<int> frameRate_ = 15;
    int captureRotation_ = 0;
    int viewMode_ = 0;
    int viewRotation_ = 0;
    bool torch_ = false;

    std::atomic<bool> awaitsFirstFrame_ = true;
    Ticks lastFrameTime_{};
};

}  // namespace AVE
