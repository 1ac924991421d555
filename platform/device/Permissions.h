// The user's consent to camera, microphone, location, photos and notifications. Any thread.
//
// The setting "permissions.<name>" is "granted", "denied", "restricted" or "ask". With "ask" the user is
// asked once through the prompt that the app installs, and the answer is remembered in the user defaults.
#pragma once

#include <functional>

namespace platform {

enum class Permission { camera, microphone, location, photos, notifications };

enum class PermissionStatus { notDetermined = 0, restricted = 1, denied = 2, granted = 3 };

namespace permissions {

using Answer = std::function<void(bool granted)>;

PermissionStatus status(Permission permission);

/// For a program's start-up: throws the SettingsError that `status` would otherwise throw on any thread.
void checkSettings();

/// Asks the user if the status is not determined. `answer` always runs later, on the main queue.
void request(Permission permission, Answer answer);

/// Remembers the user's choice, as an answer to the prompt does.
void decide(Permission permission, bool granted);

/// Main thread, as is the prompt. A program that installs none is granted what it asks for.
void setPrompt(std::function<void(Permission, Answer)> prompt);

}  // namespace permissions
}  // namespace platform
