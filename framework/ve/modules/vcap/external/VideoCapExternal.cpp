/*
 * Puts a device of the app in the camera's place, thins out its frames and stamps the kept ones by
 * the capture clock. InitModule creates the device and replays the stored settings, StartModule
 * gives it a client of the kind it asks for, and capturing_ then decides whether frames pass. The
 * setters store their value and forward it under controlsMutex_, so they work before and after the
 * device exists. StopModule has to run before UninitModule, because it still calls the device.
 */
#include "framework/ve/modules/vcap/external/VideoCapExternal.h"

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/vcap/external/FrameClients.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

// Serves both kinds of frames: the type of &frames_ selects the alternative of Sink. The device
// shares ownership of the client and may keep it longer than the module lives, so Destroy cuts the
// tie to the module.
template <typename Frames>
class ClientWrapper : public VideoCaptureDeviceBase::Client {
public:
    explicit ClientWrapper(VideoCaptureBase& module) : frames_(module) {}

    void Destroy() override { frames_.Detach(); }
    Sink GetInterface() override { return &frames_; }

private:
    Frames frames_;
};

using MemClientWrapper = ClientWrapper<MemClient>;
using CVPixelBufferClientWrapper = ClientWrapper<CVPixelBufferClient>;

}  // namespace

int VideoCapExternal::InitModule() {
    device_ = factory_.Create(deviceId_);
    // Held through the whole replay, so a setter called meanwhile forwards its value afterwards
    // and is not overwritten by an older one.
    const std::lock_guard lock(controlsMutex_);
    controls_ = device_ ? device_->GetInterface() : nullptr;
    if (controls_) {
        controls_->SetView(view_);
        controls_->SetFrontCam(front_);
        controls_->SetResolution(GetEncodeResolution().width, GetEncodeResolution().height);
        controls_->SetFrameRate(frameRate_);
        controls_->SetCaptureRotation(captureRotation_);
        controls_->SetViewMode(viewMode_);
        controls_->SetViewRotation(viewRotation_);
        controls_->EnableTorch(torch_);
    }
    return 0;
}

int VideoCapExternal::StartModule() {
    const int bufferType = device_ ? device_->SupportBufferType() : 0;
    // A device that reports 3 gets the memory client. One that reports neither bit gets no client,
    // and AllocateAndStart is not called.
    if (bufferType & memoryBuffers) {
        client_ = std::make_shared<MemClientWrapper>(*this);
    } else if (bufferType & pixelBuffers) {
        client_ = std::make_shared<CVPixelBufferClientWrapper>(*this);
    }
    if (client_) {
        device_->AllocateAndStart(client_);
    }
    CLog::RT("[Info] vcap external -- start module\n");
    return 0;
}

int VideoCapExternal::StopModule() {
    StopCapture();
    StopPreview();
    // A client exists only if there was a device, so device_ needs no check here. A second call
    // finds client_ empty and skips this block.
    if (const auto client = std::exchange(client_, nullptr)) {
        device_->StopAndDeAllocate();
        client->Destroy();
    }
    CLog::RT("[Info] vcap external -- stop module\n");
    return 0;
}

int VideoCapExternal::UninitModule() {
    // The controls come from the device, so they are cleared before it is destroyed. The lock also
    // waits for a control call that is still under way.
    const std::lock_guard lock(controlsMutex_);
    controls_ = nullptr;
    if (auto* device = std::exchange(device_, nullptr)) {
        factory_.Destroy(device);
    }
    return 0;
}

int VideoCapExternal::StartCapture() {
    if (capturing_) {
        CLog::RT("[Info] vcap external -- start capture, already start\n");
        return 0;
    }
    CLog::RT("[Info] vcap external -- start capture.\n");
    // Both flags are set before capturing_ lets frames in, so the first frame already finds them.
    awaitsFirstFrame_ = true;
    restarted_ = true;
    capturing_ = true;
    if (device_) {
        device_->StartCapture();
    }
    return 0;
}

int VideoCapExternal::StopCapture() {
    CLog::RT("[Info] vcap external -- stop capture.\n");
    capturing_ = false;
    if (device_) {
        device_->StopCapture();
    }
    return 0;
}

// The result is the device's alone: even at -1 the rate control has the new rate, and frameRate_
// is kept for the next InitModule.
int VideoCapExternal::SetFrameRate(int framesPerSecond) {
    VideoCaptureBase::SetFrameRate(framesPerSecond);
    return forward(&SupportsVideoCapture::SetFrameRate, frameRate_ = framesPerSecond);
}

int VideoCapExternal::SetEncodeResolution(int width, int height) {
    VideoCaptureBase::SetEncodeResolution(width, height);
    return forward(&SupportsVideoCapture::SetResolution, width, height);
}

int VideoCapExternal::SetFrontCam(int front) {
    CLog::RT("[Info] vcap external -- set front cammera\n");
    return forward(&SupportsVideoCapture::SetFrontCam, front_ = front);
}

int VideoCapExternal::SetView(platform::ViewHandlePtr view) {
    return forward(&SupportsVideoCapture::SetView, view_ = std::move(view));
}

int VideoCapExternal::SetViewMode(int mode) {
    return forward(&SupportsVideoCapture::SetViewMode, viewMode_ = mode);
}

int VideoCapExternal::SetViewRotation(int degrees) {
    return forward(&SupportsVideoCapture::SetViewRotation, viewRotation_ = degrees);
}

int VideoCapExternal::SetCaptureRotation(int orientation) {
    return forward(&SupportsVideoCapture::SetCaptureRotation, captureRotation_ = orientation);
}

int VideoCapExternal::EnableTorch(bool on) {
    return forward(&SupportsVideoCapture::EnableTorch, torch_ = on);
}

int VideoCapExternal::StartPreview() {
    if (controls_) {
        CLog::RT("[Info] vcap external -- StartPreview.\n");
    }
    return forward(&SupportsVideoCapture::StartPreview);
}

int VideoCapExternal::StopPreview() {
    return forward(&SupportsVideoCapture::StopPreview);
}

int VideoCapExternal::TakeSnapshot(SnapshotDelegate) {
    return forward(&SupportsVideoCapture::TakeSnapshot);
}

std::optional<Ticks> VideoCapExternal::UpdateVideoTimeStamp(Ticks time) {
    // The rate control is not asked while capture is off, so frames that arrive then do not count
    // in it.
    if (!capturing_ || !frameRateControl_.UpdateFrame(time)) {
        return std::nullopt;
    }
    // Measured between kept frames, so the time of dropped ones is not lost: with frames at 0, 33
    // and 66 ms and the middle one dropped, the clock is given 66 ms. The first frame after a
    // start passes 0 instead, since lastFrameTime_ may stem from an earlier capture.
    const Ticks elapsed = time - std::exchange(lastFrameTime_, time);
    const bool isFirst = awaitsFirstFrame_.exchange(false);
    const Ticks stamp{clock_.GetTime(isFirst ? 0 : elapsed.count(), isFirst)};
    if (isFirst) {
        CLog::RT("[Info] vcap external -- first frame ts: %d, %d ms\n", time / 1ms, stamp / 1ms);
    }
    return stamp;
}

}  // namespace AVE
