#include "benchmarks/app/LiveFigures.h"

#include <algorithm>

#include "app/Classes/Other/AppDelegate.h"
#include "benchmarks/support/Figures.h"
#include "platform/storage/Settings.h"
#include "standins/base/Relay.h"
#include "tests/support/app/Steps.h"

namespace bench {
namespace {

using namespace std::literals;

/// How the FLV body of a key frame's picture begins.
constexpr auto keyFrameStart = "\x17\x01\x00\x00\x00"sv;
constexpr int liveSeconds = 10;

void prepare() {
    test::signInToPreparation();
    for (const char* choice : {"竖屏直播", "户外直播", "超清"}) {
        test::click(choice);
    }
}

}  // namespace

LiveFigures measureLive(standins::World& world) {
    const standins::Relay wire(world.ingest.port());
    world.dispatchers.setEdges({"127.0.0.1:" + std::to_string(wire.port())});
    platform::settings().overlayText(world.settingsOverlay().dump(), "the stand-ins");
    for (const std::string permission : {"camera", "microphone", "location"}) {
        platform::settings().set("permissions." + permission, std::string("granted"));
    }
    kx::AppDelegate app;
    app.applicationDidFinishLaunching();
    prepare();

    const auto tapped = std::chrono::steady_clock::now();
    test::click("开始直播");
    if (!test::waitUntil([&] {
            return wire.connectionCount() > 0 &&
                   wire.sentByClient(0).find(keyFrameStart) != std::string::npos;
        })) {
        throw std::runtime_error("Waited in vain for the first key frame");
    }
    LiveFigures figures;
    figures.startMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tapped).count();

    world.startAudience();
    for (int second = 0; second < liveSeconds; ++second) {
        test::runFor(1s);
        figures.residentMb = std::max(figures.residentMb, residentMb());
    }
    return figures;
}

}  // namespace bench
