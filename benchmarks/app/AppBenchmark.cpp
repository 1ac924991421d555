// The app as its user meets it.

#include "benchmarks/app/LiveFigures.h"
#include "benchmarks/app/StartTime.h"
#include "benchmarks/support/Figures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/OffscreenApplication.h"

int main(int argc, char** argv) {
    const test::Sandbox sandbox;
    standins::World world({.folder = test::scratchFolder()});
    bench::report("app.start_ms", bench::measureStartMs(world));

    const test::OffscreenApplication application(argc, argv);
    const bench::LiveFigures live = bench::measureLive(world);
    bench::report("app.live_ms", live.startMs);
    bench::report("app.rss_mb", live.residentMb);
}
