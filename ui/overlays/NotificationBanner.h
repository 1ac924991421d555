// A small window in the corner of the desktop that shows the latest notification for a while. Main thread.
#pragma once

#include "platform/core/Timer.h"
#include "ui/core/View.h"

namespace ui {

class Label;

class NotificationBanner : public View {
public:
    /// A click brings `appWindow` to the front.
    explicit NotificationBanner(QWidget* appWindow);

    void announce(const QString& text, const QString& actionTitle);

private:
    Label* text_;
    Label* action_;
    platform::Timer timeout_;
};

}  // namespace ui
