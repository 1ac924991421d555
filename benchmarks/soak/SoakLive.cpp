/*
 * Drives the app's own pages through one live and writes how much resident memory each half
 * gained. playSoakLive fills in the settings before the app starts, goes live, measures a solo
 * half, takes in a co-host, measures again and leaves the live. The steps depend on each other's
 * page, so they wait for its texts and widgets, and require turns a failed wait into an exception.
 * The figures file is opened last, so a run that broke off writes none.
 */
#include "benchmarks/soak/SoakLive.h"

#include <QApplication>
#include <fstream>
#include <iostream>

#include <malloc.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "app/Classes/Other/AppDelegate.h"
#include "benchmarks/support/Figures.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/support/app/Steps.h"
#include "ui/controls/Switch.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

/// The memory that a live takes at first is not growth: it is measured from this point of each half on.
constexpr auto settledAfter = 2min;
constexpr auto sampleEvery = 1min;

void require(bool holds, const std::string& what) {
    if (!holds) {
        throw std::runtime_error("Waited in vain for " + what);
    }
}

/// The kernel's and the allocator's view of the process, for finding what grows.
std::string memoryFacts() {
    // A file that cannot be opened only leaves these facts out: the loop ends at once and the heap
    // figures still follow.
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string facts;
    for (std::string line; std::getline(rollup, line);) {
        // The colon belongs to the key, so a longer name with the same beginning does not match.
        for (const char* key : {"Rss:", "Anonymous:", "Shared_Clean:", "Private_Dirty:"}) {
            if (line.starts_with(key)) {
                // Skips the padding after the colon: "Rss:     1200 kB" becomes " Rss=1200 kB".
                const auto value = line.find_first_not_of(' ', line.find(':') + 1);
                facts += ' ' + line.substr(0, line.find(':')) + '=' + line.substr(value);
            }
        }
    }
    // Blocks that malloc maps singly are counted in hblkhd, not in uordblks, so both are needed to
    // see what the program holds.
    const struct mallinfo2 heap = mallinfo2();
    facts += " heap_in_use=" + std::to_string(heap.uordblks / 1024) +
             " kB heap_free=" + std::to_string(heap.fordblks / 1024) +
             " kB mmapped=" + std::to_string(heap.hblkhd / 1024) + " kB";
    return facts;
}

/// Keeps the live going for `length`, and gives how much the resident memory grew after its settling.
double residentGrowthMb(const char* half, std::chrono::seconds length) {
    // A short half settles for half its length, so that something is left to measure: 150 s settle
    // for 75 s, ten minutes for two.
    const auto settled = std::min<std::chrono::seconds>(settledAfter, length / 2);
    double settledMb = 0;
    std::chrono::seconds played{0};
    while (played < length) {
        // Cuts each step so that one ends exactly at the settling point, which the equality below
        // relies on, and the last at `length`. For 150 s the steps are 60, 15, 60 and 15 s.
        const auto step = std::min<std::chrono::seconds>(
            {sampleEvery, length - played, played < settled ? settled - played : length});
        test::runFor(step);
        played += step;
        if (played == settled) {
            settledMb = residentMb();
        }
        std::cout << "soak: " << half << ' ' << played.count() << " s:" << memoryFacts() << std::endl;
    }
    return residentMb() - settledMb;
}

void prepare() {
    test::signInToPreparation();
    test::click("竖屏直播");
    test::click("户外直播");
}

void goLive() {
    test::click("开始直播");
    // The room comes first: the connecting text's absence says something about the stream only
    // once the room is showing.
    require(test::waitUntil([] { return test::isShowing("ic_live_close"); }), "the live's room");
    require(test::waitUntilGone("正在连接服务器"), "the stream on the air");
}

void takeCoHost() {
    auto* button = test::visibleWidget<kx::MPLinkMicBtn>();
    require(button != nullptr, "the link-mic button");
    test::click(button);
    require(test::waitForText("未开启连麦功能"), "the link-mic sheet");
    auto* toggle = test::visibleWidget<ui::Switch>();
    require(toggle != nullptr, "the link-mic switch");
    test::click(toggle);
    require(test::waitForText("已开启连麦功能"), "link-mic on");
    // Looks the button up anew at each poll; one that is not visible counts as not yet.
    require(test::waitUntil([] {
                const auto* badge = test::visibleWidget<kx::MPLinkMicBtn>();
                return badge && badge->applyUserNum() == 1;
            }),
            "the applicant");
    // An accept before the chat server's credentials is refused as too early.
    require(test::waitUntil([] { return kx::LMLiveApi::shareInstance().info.has_value(); }),
            "the link-mic credentials");
    test::click("接受");
    require(test::waitUntilGone("已开启连麦功能"), "the sheet to close");
    require(test::waitUntil([] {
                const auto* tile = test::visibleWidget<kx::MPPreview>();
                return tile && tile->state() == kx::MPPreview::statePlaying;
            }),
            "the co-host's picture in the tile");
}

// Ends on the text that prepare() clicked last, so the app is back where goLive() began.
void stop() {
    test::click("ic_live_close");
    test::click("确定");
    require(test::waitForText("直播时长"), "the live's summary");
    test::click("完成");
    require(test::waitForText("户外直播"), "the preparation page again");
}

}  // namespace

void playSoakLive(const SoakLiveOptions& options) {
    platform::Settings& settings = platform::settings();
    // Read before anything is changed, so a missing overlay fails before the app exists.
    const std::optional<std::string> overlay = platform::readFile(options.settingsOverlay);
    if (!overlay) {
        throw std::runtime_error("Cannot read " + options.settingsOverlay.string());
    }
    settings.overlayText(*overlay, options.settingsOverlay.string());
    for (const std::string device : {"camera", "microphone"}) {
        settings.set("capture." + device, options.clip.string());
    }
    for (const std::string permission : {"camera", "microphone", "location"}) {
        settings.set("permissions." + permission, std::string("granted"));
    }
    // Made only now, so that the overlay, the clip and the permissions are in place when it
    // launches.
    kx::AppDelegate app;
    app.applicationDidFinishLaunching();
    prepare();
    goLive();
    auto* room = test::visibleWidget<kx::MPLiveController>();
    require(room != nullptr, "the live's room page");
    // The configured rate, not a measured one; read while the room is known to be showing.
    const int frameRate = room->session().videoConfiguration().videoFrameRate;
    const double soloMb = residentGrowthMb("solo", options.halfLength);
    takeCoHost();
    const double linkMicMb = residentGrowthMb("linkmic", options.halfLength);
    stop();

    std::ofstream figures(options.figures);
    // The overall figure is the worse half, not the mean: growths of 3 and 11 MB give 11.
    figures << "soak.solo_rss_growth_mb=" << soloMb << "\nsoak.linkmic_rss_growth_mb=" << linkMicMb
            << "\nsoak.rss_growth_mb=" << std::max(soloMb, linkMicMb)
            << "\nsoak.solo_configured_fps=" << frameRate << '\n';
}

}  // namespace bench
