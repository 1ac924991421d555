// The session's capture controls, which it forwards to the camera and the microphone.
#include "app/LiveKit/Capture/JXAudioCapture.h"
#include "app/LiveKit/Capture/JXVideoCapture.h"
#include "app/LiveKit/JXLiveSession.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

template <typename Capture, typename Value>
Value read(const std::unique_ptr<Capture>& capture, Value (Capture::*getter)() const) {
    return capture ? (*capture.*getter)() : Value();
}

template <typename Capture, typename Setter, typename Value>
void write(const std::unique_ptr<Capture>& capture, Setter setter, Value value) {
    if (capture) {
        (*capture.*setter)(std::move(value));
    }
}

}  // namespace

template <typename Capture, typename Setter, typename Value>
void JXLiveSession::forward(std::string_view key, const std::unique_ptr<Capture>& capture, Setter setter,
                            Value value) {
    willChangeValue.notify(key);
    write(capture, setter, std::move(value));
    didChangeValue.notify(key);
}

void JXLiveSession::setRunning(bool running) {
    const std::lock_guard lock(runningMutex_);
    if (running_ == running) {
        return;
    }
    willChangeValue.notify("running");
    running_ = running;
    didChangeValue.notify("running");
    write(videoCaptureSource_, &JXVideoCapture::setRunning, running);
    write(audioCaptureSource_, &JXAudioCapture::setRunning, running);
}

void JXLiveSession::setEffectFilter(std::shared_ptr<ImageFilter> filter) {
    forward("effectFilter", videoCaptureSource_, &JXVideoCapture::setEffectFilter, std::move(filter));
}

platform::PixelBufferPtr JXLiveSession::currentImage() const {
    return read(videoCaptureSource_, &JXVideoCapture::currentImage);
}

platform::ViewHandlePtr JXLiveSession::preView() const {
    return read(videoCaptureSource_, &JXVideoCapture::preView);
}

void JXLiveSession::setPreView(platform::ViewHandlePtr view) {
    platform::assertOn(platform::mainQueue());
    forward("preView", videoCaptureSource_, &JXVideoCapture::setPreView, std::move(view));
}

platform::CameraPosition JXLiveSession::captureDevicePosition() const {
    return read(videoCaptureSource_, &JXVideoCapture::captureDevicePosition);
}

void JXLiveSession::setCaptureDevicePosition(platform::CameraPosition position) {
    platform::assertOn(platform::mainQueue());
    forward("captureDevicePosition", videoCaptureSource_, &JXVideoCapture::setCaptureDevicePosition,
            position);
}

bool JXLiveSession::beautyFace() const {
    return read(videoCaptureSource_, &JXVideoCapture::beautyFace);
}

void JXLiveSession::setBeautyFace(bool on) {
    platform::assertOn(platform::mainQueue());
    forward("beautyFace", videoCaptureSource_, &JXVideoCapture::setBeautyFace, on);
}

double JXLiveSession::beautyLevel() const {
    return read(videoCaptureSource_, &JXVideoCapture::beautyLevel);
}

void JXLiveSession::setBeautyLevel(double level) {
    platform::assertOn(platform::mainQueue());
    forward("beautyLevel", videoCaptureSource_, &JXVideoCapture::setBeautyLevel, level);
}

double JXLiveSession::brightLevel() const {
    return read(videoCaptureSource_, &JXVideoCapture::brightLevel);
}

void JXLiveSession::setBrightLevel(double level) {
    platform::assertOn(platform::mainQueue());
    forward("brightLevel", videoCaptureSource_, &JXVideoCapture::setBrightLevel, level);
}

double JXLiveSession::zoomScale() const {
    return read(videoCaptureSource_, &JXVideoCapture::zoomScale);
}

void JXLiveSession::setZoomScale(double scale) {
    platform::assertOn(platform::mainQueue());
    forward("zoomScale", videoCaptureSource_, &JXVideoCapture::setZoomScale, scale);
}

bool JXLiveSession::torch() const {
    return read(videoCaptureSource_, &JXVideoCapture::torch);
}

void JXLiveSession::setTorch(bool on) {
    platform::assertOn(platform::mainQueue());
    forward("torch", videoCaptureSource_, &JXVideoCapture::setTorch, on);
}

bool JXLiveSession::mirror() const {
    return read(videoCaptureSource_, &JXVideoCapture::mirror);
}

void JXLiveSession::setMirror(bool on) {
    platform::assertOn(platform::mainQueue());
    forward("mirror", videoCaptureSource_, &JXVideoCapture::setMirror, on);
}

bool JXLiveSession::muted() const {
    return read(audioCaptureSource_, &JXAudioCapture::muted);
}

void JXLiveSession::setMuted(bool muted) {
    forward("muted", audioCaptureSource_, &JXAudioCapture::setMuted, muted);
}

std::optional<JXWatermark> JXLiveSession::warterMarkView() const {
    return read(videoCaptureSource_, &JXVideoCapture::warterMarkView);
}

void JXLiveSession::setWarterMarkView(std::optional<JXWatermark> watermark) {
    write(videoCaptureSource_, &JXVideoCapture::setWarterMarkView, std::move(watermark));
}

bool JXLiveSession::saveLocalVideo() const {
    return read(videoCaptureSource_, &JXVideoCapture::saveLocalVideo);
}

void JXLiveSession::setSaveLocalVideo(bool save) {
    write(videoCaptureSource_, &JXVideoCapture::setSaveLocalVideo, save);
}

std::filesystem::path JXLiveSession::saveLocalVideoPath() const {
    return read(videoCaptureSource_, &JXVideoCapture::saveLocalVideoPath);
}

void JXLiveSession::setSaveLocalVideoPath(std::filesystem::path path) {
    write(videoCaptureSource_, &JXVideoCapture::setSaveLocalVideoPath, std::move(path));
}

}  // namespace kx
