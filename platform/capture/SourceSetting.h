// One of the settings "capture.*", read when it is made. Any thread.
#pragma once

#include <string>

#include "platform/capture/CaptureResult.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"

namespace platform {

struct SourceSetting {
    explicit SourceSetting(const std::string& device)
        : key("capture." + device), value(settings().text(key)), origin(settings().originOf(key)) {}

    /// What the user gave the source with: the option on the command line, else the setting.
    std::string chooser() const {
        return origin.starts_with("--") ? "the option " + origin : "the setting " + key;
    }

    CaptureResult unusable(const std::string& problem) const {
        return {CaptureStatus::unavailable,
                "Cannot use \"" + value + "\" (" + problem + "); choose another source with " + chooser()};
    }

    bool isSwitchedOff() const { return value == "none"; }

    /// `device` is what the user calls it, such as "back camera".
    CaptureResult standIn(const std::string& device) const {
        return {.message = "The " + device + " is switched off by " + chooser(), .isStandIn = true};
    }

    std::string key;
    std::string value;
    std::string origin;
};

/// A permission that has not been asked for yet stops nobody: asking is up to the page.
inline CaptureResult checkPermission(Permission permission, const std::string& name) {
    const PermissionStatus status = permissions::status(permission);
    if (status == PermissionStatus::denied || status == PermissionStatus::restricted) {
        return {CaptureStatus::denied,
                "The " + name + " is not permitted; allow it with the setting permissions." + name};
    }
    return {};
}

}  // namespace platform
