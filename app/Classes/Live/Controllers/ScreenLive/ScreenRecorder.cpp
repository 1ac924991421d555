/*
 * Drives the screen-recording kit through one shared object. A start stores the address and the
 * running flag, makes the object the kit's delegate and reports the result on the given page; a
 * later disconnect reconnects to the stored address while the flag stands.
 */
#include "app/Classes/Live/Controllers/ScreenLive/ScreenRecorder.h"

#include <QVersionNumber>
#include <QWidget>

#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "platform/device/Machine.h"
#include "ui/core/Calls.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

/// The host's choice of quality has no bearing on these.
ScreenRecordingKit::Settings settingsFor(bool isPortrait) {
    // "8.4" gives major version 8 and so capture mode 1; "10.2" gives mode 2. A text that does not
    // parse counts as version 0, hence as old.
    const bool isOldSystem = QVersionNumber::fromString(DeviceTool::systemVersion()).majorVersion() < 9;
    return {.width = 960,
            .height = 960,
            .frameRate = 30,
            .captureMode = isOldSystem ? 1 : 2,
            .destinationRotationDegrees = isPortrait ? 0 : 270,
            .videoBitsPerSecond = 1'500'000,
            .keyFrameInterval = 2s,
            .rtmpRetries = 5,
            .rtmpBuffer = 2000ms};
}

}  // namespace

ScreenRecorder& ScreenRecorder::sharedScreenRecorder() {
    // Created on first use and never deleted, so the kit's delegate stays valid until the process
    // ends.
    static auto* recorder = new ScreenRecorder;
    return *recorder;
}

void ScreenRecorder::startWithPublishURL(const QString& url, bool isPortrait, QWidget* page) {
    CommonFunc::showLoadingMessage("正在连接服务器..", page);
    platform::machine().audioRoute.set(platform::AudioRoute::speaker);
    rtmpUrl_ = url;
    isRecording_ = true;
    const auto started = [page](const std::optional<QString>& error) {
        if (error) {
            CommonFunc::clearAllMessages(page);
            CommonFunc::showAlert("温馨提示", *error);
        } else {
            CommonFunc::showMessage("开始直播", page);
        }
    };
    screenRecordingKit().setDelegate(this);
    // The callback holds a bare page pointer, so it is guarded by the page, which may close while
    // the connection is being made.
    screenRecordingKit().start(settingsFor(isPortrait), rtmpUrl_, ui::guarded(page, started));
}

void ScreenRecorder::rtmpDidDisconnect() {
    logLine("rtmpDidDisconntect");
    if (isRecording_) {
        screenRecordingKit().reconnect(rtmpUrl_);
    }
}

void ScreenRecorder::stopRecorder() {
    // Cleared before the stop, so that a disconnect reported because of it does not start a
    // reconnect.
    isRecording_ = false;
    screenRecordingKit().stop();
}

ScreenRecordingKit::Status ScreenRecorder::liveStatus() const {
    return screenRecordingKit().status();
}

}  // namespace kx
