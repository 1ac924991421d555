/*
 * Launches the program seven times on one X server and returns the median time until a known pixel
 * takes the sign-in button's colour. The settings file and the screen are made once and shared,
 * while each child process belongs to a single pass of the loop. A wait that runs out throws,
 * which ends the whole measurement.
 */
#include "benchmarks/app/StartTime.h"

#include <algorithm>
#include <array>

#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/XServer.h"

namespace bench {
namespace {

// A point of the button "登录". Without a window manager, the window lies in the screen's corner.
constexpr int buttonX = 30;
constexpr int buttonY = 336;
constexpr std::uint32_t buttonColor = 0x12B7F5;

bool showsSignInPage(const test::XServer& screen) {
    return screen.colourAt(buttonX, buttonY) == buttonColor;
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
    const test::XServer screen({375, 667});

    std::array<double, 7> times{};
    for (double& time : times) {
        // The page of the launch before must be gone first, or its button would end the next wait
        // at once and give a time near zero.
        require("an empty screen", [&] { return !showsSignInPage(screen); });
        // Taken before the process is made, so starting it counts too.
        const auto start = std::chrono::steady_clock::now();
        const standins::ChildProcess app({.arguments = {test::builtProgram("KXAnchorTool")},
                                          .environment = {{"DISPLAY", screen.display()},
                                                          {"QT_QPA_PLATFORM", "xcb"},
                                                          {"KX_SETTINGS", folder / "settings.json"}}});
        require("the sign-in page", [&] { return showsSignInPage(screen); });
        time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Of seven sorted times the one at index 3 is returned, so a single slow launch, such as a
    // first one with cold caches, does not set the figure.
    std::ranges::sort(times);
    return times[times.size() / 2];
}

}  // namespace bench
