// Asks for the camera and the microphone, and leads the user to the settings. Main thread.
#pragma once

#include <functional>

namespace kx::DeviceAuthTool {

/// The last answer to this tool in this run of the app.
enum class Status { notAsked = 0, granted = 1, refused = 2 };

Status getCaptureStatus();
Status getAudioStatus();

/// The answer always comes later.
void requestCaptureAuthWithCompletion(std::function<void(bool granted)> completion);
void requestAudioAuthWithCompletion(std::function<void(bool granted)> completion);

/// Asks for the camera and then, if that is granted, for the microphone. Exactly one of the callbacks runs;
/// `finish` before this returns when both were granted earlier in this run.
void requestUserAuthAudio(std::function<void()> audioRefused, std::function<void()> captureRefused,
                          std::function<void()> finish);

void openAssistiveSetting();
/// The app's own page of the settings, where the camera and the microphone are allowed.
void openCameraSetting();
void openMicPhoneSetting();
void openNotificationSetting();

}  // namespace kx::DeviceAuthTool
