// Keeps an X11 screen from dimming or blanking for as long as it lives. Main thread.
#pragma once

#include "platform/core/Timer.h"

namespace ui {

class KeepAwake {
public:
    KeepAwake();

private:
    platform::Timer nudge_;
};

}  // namespace ui
