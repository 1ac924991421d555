// One engine publishes a clip that flashes and beeps once a second, and plays it back through nginx; the
// figures are the medians over those seconds. The latency runs from the moment the camera hands a flash on
// to the moment the played view's pixels show it, both on the wall clock. Then the engine publishes noise,
// and the recording that the server made tells how closely the encoder kept to its data-rate limit.

#include <algorithm>
#include <cmath>

#include "benchmarks/support/Figures.h"
#include "benchmarks/support/RecordingFigures.h"
#include "platform/capture/AudioSession.h"
#include "platform/capture/VideoFeed.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/engine/EngineRig.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Sounds.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// The rig's bitrate, and the limit that the encoder sets on its data rate: a second's worth in any second.
constexpr int bitRate = 600'000;
constexpr double rateLimitBytes = bitRate / 8.0;
constexpr double rateWindowSeconds = 1.0;
constexpr auto flashPeriod = 1s;

// When a signal came on after a quiet half second. One thread feeds it.
class Onsets {
public:
    void feed(bool isOn) {
        const Clock::time_point now = Clock::now();
        if (isOn && now - std::exchange(lastOn_, now) > 500ms) {
            times_.add(now);
        }
    }

    /// To the onset of `later` that lies nearest to `expected` after each of ours.
    double medianMsUntil(const Onsets& later, std::chrono::milliseconds expected) const {
        return median(
            later, [&](Clock::duration distance) { return std::chrono::abs(distance - expected) < 500ms; });
    }

    /// To the first onset of `later` after each of ours, within one flash period.
    double medianMsUntilNext(const Onsets& later) const {
        return median(later,
                      [](Clock::duration distance) { return distance >= 0ms && distance < flashPeriod; });
    }

private:
    template <typename Fits>
    double median(const Onsets& later, Fits fits) const {
        std::vector<double> distances;
        const std::vector<Clock::time_point> theirs = later.times_.all();
        for (const Clock::time_point from : times_.all()) {
            const auto match =
                std::ranges::find_if(theirs, [&](Clock::time_point to) { return fits(to - from); });
            if (match != theirs.end()) {
                distances.push_back(std::chrono::duration<double, std::milli>(*match - from).count());
            }
        }
        std::ranges::sort(distances);
        return distances.empty() ? NAN : std::round(distances[distances.size() / 2]);
    }

    Clock::time_point lastOn_;
    test::Collected<Clock::time_point> times_;
};

bool isFlash(const platform::PixelBuffer& picture) {
    return test::colourAt(picture, 0.5, 0.5).green > 128;
}

platform::Subscription watchFlashes(const platform::ViewHandlePtr& view, Onsets& flashes) {
    return view->onContentChanged([&view = *view, &flashes] {
        const auto picture = view.content().picture;
        flashes.feed(picture && isFlash(*picture));
    });
}

void useClip(const std::filesystem::path& clip) {
    platform::settings().set("capture.camera", clip.string());
    platform::settings().set("capture.microphone", clip.string());
}

void measureTimes() {
    useClip(test::makeClip(
        {.picture = test::Clip::Picture::flashes, .sound = test::Clip::Sound::beeps, .seconds = 20}));
    Onsets captured;
    Onsets heard;
    Onsets shown;
    const auto view = test::makeView({375, 667});
    const auto camera = platform::capturedPictures().connect(
        [&](const platform::VideoSample& sample) { captured.feed(isFlash(*sample.pixels)); });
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

    bench::report("engine.latency_ms", captured.medianMsUntilNext(shown));
    bench::report("engine.av_offset_ms", heard.medianMsUntil(shown, 0ms));
    bench::report("engine.core_percent",
                  std::round(100 * (bench::cpuSeconds() - cpuBefore) / duration.count()));
}

/// The largest second of video over its limit. The limit belongs to the "hardware" session; the software
/// encoder, which the engine takes unless told otherwise, keeps only its own one-second buffer.
double dataRateRatio(bool hardware) {
    AVE::CEngine::SetConfig(std::string("video_hw_encoder=") + (hardware ? "true" : "false"));
    test::EngineRig engine;
    engine.publish();
    test::runFor(10s);
    const test::Recording recording = engine.stopPublishing();
    return bench::largestWindowBytes(recording.video, rateWindowSeconds) / rateLimitBytes;
}

void measureDataRate() {
    // Noise takes any bitrate that it is given, key frames the most, so it meets the limit head on.
    useClip(test::makeClip({.picture = test::Clip::Picture::noise, .size = {360, 640}, .seconds = 12}));
    bench::report("engine.rate_window_ratio", dataRateRatio(/*hardware=*/true));
    bench::report("engine.software_rate_window_ratio", dataRateRatio(/*hardware=*/false));
}

}  // namespace

int main() {
    const test::Sandbox sandbox;
    measureTimes();
    measureDataRate();
}
