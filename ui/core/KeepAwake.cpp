#include "ui/core/KeepAwake.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace ui {
namespace {

/// Screen savers wait for a minute at the least.
constexpr std::chrono::seconds nudgeInterval{30};

}  // namespace

KeepAwake::KeepAwake() {
    // The offscreen platform offers the interface too, without a usable connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && QGuiApplication::platformName() == "xcb") {
        nudge_.startRepeating(nudgeInterval, [connection = x11->connection()] {
            xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
            xcb_flush(connection);
        });
    }
}

}  // namespace ui
