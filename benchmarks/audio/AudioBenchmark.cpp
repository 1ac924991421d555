// How much echo the capture chain removes, and what it costs, at 16 kHz.

#include "benchmarks/support/Figures.h"
#include "tests/framework/ve/comp/Drivers.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Speech.h"

namespace {

using namespace test::audio;

constexpr int rateHz = 16000;
constexpr double speechDb = -22;

// Nobody speaks at the near end, so whatever is left in the output is echo, and the difference of
// the two levels is the reduction: echo at -30 dB and output at -70 dB give 40. Of the 20 seconds
// played, the first 10 let the canceller adapt and are left out.
double echoReductionDb(const EchoPath& path) {
    constexpr double learningSeconds = 10;
    constexpr double measuredSeconds = 10;
    const Samples far = speech(rateHz, learningSeconds + measuredSeconds, speechDb);
    const Samples echo = echoOf(far, rateHz, path);
    const Samples out = Enhancer(rateHz).run(echo, far);
    return levelDb(lastSeconds(echo, rateHz, measuredSeconds)) -
           levelDb(lastSeconds(out, rateHz, measuredSeconds));
}

// CPU time over the sound's own length, near.size() / rateHz: 0.6 s spent on 960,000 samples,
// which last 60 s, gives 1 percent. Both stages are built before the clock starts.
double corePercent(const Samples& near, const Samples& far) {
    Enhancer enhancer(rateHz);
    Leveller leveller(rateHz);
    const double start = bench::cpuSeconds();
    leveller.run(enhancer.run(near, far));
    return 100 * (bench::cpuSeconds() - start) * rateHz / static_cast<double>(near.size());
}

}  // namespace

int main() {
    bench::report("audio.echo_db", echoReductionDb({}));
    bench::report("audio.reverberant_echo_db", echoReductionDb({.delayMs = 100, .reverberationMs = 100}));

    const Samples far = speech(rateHz, 60, speechDb);
    const Samples near = mixed(echoOf(far, rateHz), speech(rateHz, 60, speechDb, Speaker::woman));
    bench::report("audio.core_percent", corePercent(near, far));

    // Sound that ends in digital silence is where denormal numbers would slow the chain down.
    const Samples ended = joined(SampleView{far}.first(2 * rateHz), silence(rateHz, 58));
    // Two seconds of speech and 58 of silence last as long as the sound above, so the two
    // percentages compare directly.
    bench::report("audio.silence_core_percent", corePercent(echoOf(ended, rateHz), ended));
}
