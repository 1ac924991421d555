// Where the user gives and withdraws permissions: the app's page in a phone's settings. Main thread.
#pragma once

#include "platform/device/Permissions.h"
#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace ui {

class PermissionsPage : public Page {
protected:
    void viewDidLoad() override;
    /// A light page: the clock is dark while it shows, and as it was afterwards.
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    StatusBarStyle earlierStatusBar_ = StatusBarStyle::dark;
};

/// The alert with which the platform asks for a permission the first time.
void askForPermission(platform::Permission permission, platform::permissions::Answer answer);

}  // namespace ui
