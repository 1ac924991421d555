#include "benchmarks/app/StartTime.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <xcb/xcb.h>

#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace bench {
namespace {

// A point of the button "登录". Without a window manager, the window lies in the screen's corner.
constexpr int buttonX = 30;
constexpr int buttonY = 336;
constexpr std::uint32_t buttonColor = 0x12B7F5;

bool showsSignInPage(xcb_connection_t* connection) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto request =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, buttonX, buttonY, 1, 1, 0xFFFFFF);
    const platform::UniqueHandle<xcb_get_image_reply_t, free> image(
        xcb_get_image_reply(connection, request, nullptr));
    return image && std::memcmp(xcb_get_image_data(image.get()), &buttonColor, 3) == 0;
}

void require(const char* what, const std::function<bool()>& holds) {
    if (!test::waitUntil(holds)) {
        throw std::runtime_error(std::string("Waited in vain for ") + what);
    }
}

}  // namespace

double measureStartMs(const standins::World& world) {
    const std::filesystem::path folder = test::scratchFolder();
    platform::writeFile(folder / "settings.json", world.settingsOverlay().dump());
    const standins::ChildProcess server(
        {.arguments = {"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "375x667x24"},
         .output = folder / "display",
         .errors = "/dev/null"});
    const auto number = [&] { return platform::readFile(folder / "display").value_or(""); };
    require("Xvfb", [&] { return number().ends_with('\n'); });
    const std::string display = ':' + std::to_string(std::stoi(number()));
    const platform::UniqueHandle<xcb_connection_t, xcb_disconnect> screen(
        xcb_connect(display.c_str(), nullptr));

    std::array<double, 7> times{};
    for (double& time : times) {
        require("an empty screen", [&] { return !showsSignInPage(screen.get()); });
        const auto start = std::chrono::steady_clock::now();
        const standins::ChildProcess app({.arguments = {test::builtProgram("KXAnchorTool")},
                                          .environment = {{"DISPLAY", display},
                                                          {"QT_QPA_PLATFORM", "xcb"},
                                                          {"KX_SETTINGS", folder / "settings.json"}}});
        require("the sign-in page", [&] { return showsSignInPage(screen.get()); });
        time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

}  // namespace bench
