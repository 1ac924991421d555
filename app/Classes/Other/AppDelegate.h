// The app as a whole: it sets the shared services up, owns the window and chooses the first page.
// Main thread.
//
// It needs a QApplication whose loop drives the main queue.
#pragma once

#include <QString>
#include <memory>

#include "ui/core/KeepAwake.h"

namespace ui {
class Window;
}

namespace kx {

class KXLoginController;

class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();

    /// Launches the app and shows its window. Throws platform::SettingsError for an unusable setting.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    /// For an address by which a social network returns to the app. Returns whether it was one.
    bool handleOpenURL(const QString& url);

    /// Null before the launch.
    ui::Window* window() const { return window_.get(); }

private:
    void initAppConfig();
    void initVendorSDKs();
    void registerNotification();
    void checkLogin();
    /// Refreshes the stored user's profile, and then lets the page go on.
    void loginSucceed(KXLoginController* loginPage);

    ui::KeepAwake keepAwake_;
    std::unique_ptr<ui::Window> window_;
};

}  // namespace kx
