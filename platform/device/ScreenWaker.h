// Keeps the X server's screen saver and display sleep away while machine().idleTimerDisabled is set.
// Main thread; it talks to the server in the background.
#pragma once

#include "platform/core/Timer.h"

namespace platform {

class ScreenWaker {
public:
    ScreenWaker();

private:
    Timer timer_;
};

}  // namespace platform
