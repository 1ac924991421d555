// One engine publishes a clip that flashes and beeps once a second, and plays it back through nginx.
// The figures are the medians over those seconds.

#include <algorithm>
#include <cmath>

#include "benchmarks/support/Figures.h"
#include "platform/capture/AudioSession.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Sounds.h"

namespace {

using namespace std::chrono_literals;
using Time = platform::MediaClock::time_point;

// When a signal came on after a quiet half second. One thread feeds it.
class Onsets {
public:
    void feed(bool isOn) {
        const Time now = platform::MediaClock::now();
        if (isOn && now - std::exchange(lastOn_, now) > 500ms) {
            times_.add(now);
        }
    }

    /// To the onset of `later` that lies nearest to `expected` after each of ours.
    double medianMsUntil(const Onsets& later, std::chrono::milliseconds expected) const {
        std::vector<double> distances;
        for (const Time from : times_.all()) {
            for (const Time to : later.times_.all()) {
                if (std::chrono::abs(to - from - expected) < 500ms) {
                    distances.push_back(std::chrono::duration<double, std::milli>(to - from).count());
                }
            }
        }
        std::ranges::sort(distances);
        return distances.empty() ? NAN : std::round(distances[distances.size() / 2]);
    }

private:
    Time lastOn_;
    test::Collected<Time> times_;
};

platform::Subscription watchFlashes(const platform::ViewHandlePtr& view, Onsets& flashes) {
    return view->onContentChanged([&view = *view, &flashes] {
        const auto picture = view.content().picture;
        flashes.feed(picture && test::colourAt(*picture, 0.5, 0.5).green > 128);
    });
}

}  // namespace

int main() {
    const test::Sandbox sandbox;
    const std::string clip = test::makeClip(
        {.picture = test::Clip::Picture::flashes, .sound = test::Clip::Sound::beeps, .seconds = 20});
    platform::settings().set("capture.camera", clip);
    platform::settings().set("capture.microphone", clip);

    Onsets captured;
    Onsets shown;
    Onsets heard;
    const auto view = test::makeView({375, 667});
    const auto microphone = platform::audioSession().recorded.connect(
        [&](auto samples, auto) { captured.feed(test::loudness(samples) > 300); });
    const auto speaker = platform::audioSession().played.connect(
        [&](auto samples, auto) { heard.feed(test::loudness(samples) > 300); });
    const auto screen = watchFlashes(view, shown);

    test::EngineRig engine;
    engine->SetView(view, 0);
    engine.publish();
    engine.play(engine.server.url() + "/s1");
    const double cpuBefore = bench::cpuSeconds();
    constexpr auto duration = 15s;
    test::runFor(duration);

    // Flash and beep begin together, so the microphone tells when a flash was before the camera.
    bench::report("engine.latency_ms", captured.medianMsUntil(shown, 450ms));
    bench::report("engine.av_offset_ms", heard.medianMsUntil(shown, 0ms));
    bench::report("engine.core_percent",
                  std::round(100 * (bench::cpuSeconds() - cpuBefore) / duration.count()));
}
