// Hands addresses to the desktop. Those of a phone's settings open the PermissionsPage. Main thread.
#pragma once

#include <QString>
#include <functional>

namespace ui {

/// The address of the app's own page in the settings.
constexpr char appSettingsUrl[] = "app-settings:";

/// Returns whether something took the address.
bool openUrl(const QString& url);

/// For tests; an empty function restores the desktop.
void setUrlOpener(std::function<bool(const QString& url)> opener);

}  // namespace ui
