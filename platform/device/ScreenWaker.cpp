#include "platform/device/ScreenWaker.h"

#include <cstdlib>

#include <xcb/xcb.h>

#include "platform/core/SerialQueue.h"
#include "platform/core/UniqueHandle.h"
#include "platform/device/Machine.h"

namespace platform {
namespace {

/// Well within a minute, the shortest idle time that desktops offer.
constexpr std::chrono::seconds resetInterval{20};

void resetIdleTime() {
    const UniqueHandle<xcb_connection_t, xcb_disconnect> display(xcb_connect(nullptr, nullptr));
    if (!xcb_connection_has_error(display.get())) {
        // The round trip makes sure that the request is served before the connection closes.
        const xcb_void_cookie_t request =
            xcb_force_screen_saver_checked(display.get(), XCB_SCREEN_SAVER_RESET);
        std::free(xcb_request_check(display.get(), request));
    }
}

}  // namespace

ScreenWaker::ScreenWaker() {
    timer_.startRepeating(resetInterval, [] {
        if (machine().idleTimerDisabled.get()) {
            runInBackground(resetIdleTime);
        }
    });
}

}  // namespace platform
