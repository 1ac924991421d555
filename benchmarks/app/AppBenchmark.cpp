// The app as its user meets it.

#include "benchmarks/app/StartTime.h"
#include "benchmarks/support/Figures.h"
#include "tests/support/Sandbox.h"

int main() {
    const test::Sandbox sandbox;
    const standins::World world({.folder = test::scratchFolder()});
    bench::report("app.start_ms", bench::measureStartMs(world));
}
