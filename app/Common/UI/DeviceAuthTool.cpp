#include "app/Common/UI/DeviceAuthTool.h"

#include "app/Common/Extension/Text.h"
#include "app/Common/Tool/DeviceTool.h"
#include "platform/device/Permissions.h"
#include "ui/core/Calls.h"
#include "ui/pages/UrlOpener.h"

namespace kx::DeviceAuthTool {
namespace {

constexpr double firstSystemWithAppSettings = 8;

Status captureStatus = Status::notAsked;
Status audioStatus = Status::notAsked;

void request(platform::Permission permission, Status& status, std::function<void(bool)> completion) {
    platform::permissions::request(permission, [&status, completion = std::move(completion)](bool granted) {
        status = granted ? Status::granted : Status::refused;
        ui::call(completion, granted);
    });
}

bool hasAppSettings() {
    return doubleValue(DeviceTool::systemVersion()) >= firstSystemWithAppSettings;
}

void openAppSettings() {
    if (hasAppSettings()) {
        ui::openUrl(ui::appSettingsUrl);
    }
}

}  // namespace

Status getCaptureStatus() {
    return captureStatus;
}

Status getAudioStatus() {
    return audioStatus;
}

void requestCaptureAuthWithCompletion(std::function<void(bool)> completion) {
    request(platform::Permission::camera, captureStatus, std::move(completion));
}

void requestAudioAuthWithCompletion(std::function<void(bool)> completion) {
    request(platform::Permission::microphone, audioStatus, std::move(completion));
}

void requestUserAuthAudio(std::function<void()> audioRefused, std::function<void()> captureRefused,
                          std::function<void()> finish) {
    const auto askForAudio = [=] {
        requestAudioAuthWithCompletion([=](bool granted) { ui::call(granted ? finish : audioRefused); });
    };
    if (captureStatus != Status::granted) {
        requestCaptureAuthWithCompletion(
            [=](bool granted) { granted ? askForAudio() : ui::call(captureRefused); });
    } else if (audioStatus != Status::granted) {
        askForAudio();
    } else {
        ui::call(finish);
    }
}

void openAssistiveSetting() {
    ui::openUrl("prefs:root=General&path=ACCESSIBILITY");
}

void openCameraSetting() {
    openAppSettings();
}

void openMicPhoneSetting() {
    openAppSettings();
}

void openNotificationSetting() {
    ui::openUrl(hasAppSettings() ? ui::appSettingsUrl : "prefs:root=NOTIFICATI_ID");
}

}  // namespace kx::DeviceAuthTool
