// The app's one window: a phone's screen of 375 x 667 points that turns on its side. Main thread.
//
// It holds the root page and those presented over it, tells the platform when it is minimised, and asks
// the user for permissions on the platform's behalf. Ctrl+R turns it, where the page in front allows that.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Signal.h"
#include "ui/core/View.h"

namespace ui {

class NotificationBanner;
class Page;
class PageStack;
class StatusBar;

enum class Orientation { portrait, landscape };
enum class StatusBarStyle { dark, light, hidden };

class Window : public View {
public:
    static constexpr QSize portraitSize{375, 667};

    Window();
    ~Window() override;

    /// Null while there is no window.
    static Window* current();

    /// Takes ownership; all earlier pages go.
    void setRootPage(Page* page);
    /// The last presented page, or else the root page.
    Page* frontPage() const;
    /// See Page::present() and Page::dismiss().
    void present(Page* page, bool animated = true);
    void dismiss(Page* page, bool animated = true, std::function<void()> done = {});

    Orientation orientation() const { return orientation_; }
    /// Without effect unless the page in front supports it.
    void setOrientation(Orientation orientation);
    /// Turns the window if the page in front does not support the way that it lies.
    void updateOrientation();
    platform::Signal<Orientation> orientationWillChange;

    /// The status bar shows in portrait only.
    void setStatusBarStyle(StatusBarStyle style);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }

    /// A banner on the desktop, which also shows while the window is minimised. A click on it brings the
    /// window back. Needs the permission for notifications.
    void showNotification(const QString& text, const QString& actionTitle = {});

protected:
    void layoutSubviews() override;
    void changeEvent(QEvent* event) override;

private:
    bool supports(Orientation orientation) const;
    Orientation otherOrientation() const;

    PageStack* stack_;
    StatusBar* statusBar_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::dark;
    Orientation orientation_ = Orientation::portrait;
    std::unique_ptr<NotificationBanner> banner_;
};

/// The window's size the way that it lies now.
QSize screenSize();

}  // namespace ui
