// The time of day, in the strip that pages leave free at the top of the window. Main thread.
#pragma once

#include "platform/core/Timer.h"
#include "ui/controls/Label.h"

namespace ui {

class StatusBar : public Label {
public:
    explicit StatusBar(QWidget* parent);

private:
    void showTime();

    platform::Timer nextMinute_;
};

}  // namespace ui
