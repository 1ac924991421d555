// A long live: minutes of a solo camera live with a busy chat, then as many with a co-host. The app runs in a
// child process of this program, among the stand-ins that this one holds, and measures its own memory; this
// one judges what the ingest recorded.
//
// usage: bench_soak [--minutes N]      (N minutes of each half, 10 by default)

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "benchmarks/soak/Drift.h"
#include "benchmarks/soak/SoakLive.h"
#include "benchmarks/support/Figures.h"
#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "standins/chat/ChatAudience.h"
#include "standins/world/World.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"
#include "tests/support/ui/OffscreenApplication.h"

namespace {

using namespace std::chrono_literals;

constexpr int defaultMinutes = 10;
/// Four times the audience's usual pace.
constexpr auto chatPace = 100ms;
constexpr int beepHz = 1000;
/// Beyond the two halves: the start, the co-host's arrival, the summary.
constexpr auto liveOverhead = 5min;
/// A live shorter than this share of its half has not lasted.
constexpr double shortestShare = 0.9;

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

std::chrono::seconds parseLength(int argc, char** argv, int first) {
    int minutes = defaultMinutes;
    for (int index = first; index < argc; ++index) {
        if (std::strcmp(argv[index], "--minutes") == 0 && index + 1 < argc) {
            minutes = std::atoi(argv[++index]);
        } else {
            minutes = 0;
            break;
        }
    }
    if (minutes <= 0) {
        fail("usage: bench_soak [--minutes N]");
    }
    return std::chrono::minutes(minutes);
}

/// The app's side, as the child process: bench_soak --live OVERLAY CLIP SECONDS FIGURES
int playLive(int argc, char** argv) {
    if (argc != 6) {
        fail("usage: bench_soak --live OVERLAY CLIP SECONDS FIGURES");
    }
    const test::OffscreenApplication application(argc, argv);
    bench::playSoakLive({.settingsOverlay = argv[2],
                         .clip = argv[3],
                         .halfLength = std::chrono::seconds(std::atoi(argv[4])),
                         .figures = argv[5]});
    return 0;
}

/// The recording's complaints, but for those that Tour also lets pass: sound that a busy machine delivers in
/// a burst shares a time stamp, which only ffmpeg's output minds.
int decodeErrors(const test::Recording& recording) {
    const std::string errors = recording.decodeErrors();
    int count = 0;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find("dts to muxer") == std::string::npos &&
            line.find("Last message repeated") == std::string::npos) {
            std::cerr << "bench_soak: " << recording.file.filename().string() << ": " << line << '\n';
            ++count;
        }
    }
    return count;
}

void printLog(const std::filesystem::path& log, bool whole) {
    std::ifstream lines(log);
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) {
        // The app's own account of the pictures that it lost, and where.
        if (whole || line.starts_with("soak: ") || line.find("pictures lost at") != std::string::npos) {
            kept.push_back(line);
        }
    }
    constexpr std::size_t lastLines = 60;
    for (std::size_t index = kept.size() > lastLines && whole ? kept.size() - lastLines : 0;
         index < kept.size(); ++index) {
        std::cerr << kept[index] << '\n';
    }
}

/// The recordings of the kit's solo publish and of the mixer's longest, once the ingest has completed them.
/// A mixer replaced before its first frame leaves none.
std::pair<std::filesystem::path, std::filesystem::path> recordings(const standins::World& world) {
    const auto sizeOf = [](const standins::Publish& publish) {
        return publish.recording.empty() ? 0 : std::filesystem::file_size(publish.recording);
    };
    std::vector<standins::Publish> publishes;
    const auto complete = [&] {
        publishes = world.ingest.publishes();
        return publishes.size() >= 2 && std::ranges::all_of(publishes, &standins::Publish::finished) &&
               sizeOf(publishes.front()) > 0 &&
               std::ranges::any_of(publishes.begin() + 1, publishes.end(), sizeOf);
    };
    if (!test::waitUntil(complete, 2min)) {
        fail("The ingest holds no complete recordings of the kit and the mixer");
    }
    const auto mixer = std::ranges::max_element(publishes.begin() + 1, publishes.end(), {}, sizeOf);
    return {publishes.front().recording, mixer->recording};
}

/// The pictures that reached the ingest, by ffprobe's count of the recording's video packets and their time
/// stamps, beside the rate that the live was configured with.
void reportPictureRate(const test::Recording& recording, double configured) {
    std::vector<double> times;
    for (const auto& packet : recording.video.packets) {
        times.push_back(packet.seconds);
    }
    if (times.size() < 2 || configured <= 0) {
        fail("The solo recording holds too few pictures, or the live no frame rate");
    }
    std::ranges::sort(times);
    // By count, not by gaps: the pictures carry their source's times, whose rate may differ from the live's.
    const double span = times.back() - times.front();
    const double rate = static_cast<double>(times.size() - 1) / span;
    const long missing = std::max(0L, std::lround(span * configured) + 1 - std::ssize(times));
    std::cerr << "soak: solo recording has " << times.size() << " pictures in " << span << " s, " << missing
              << " fewer than its rate of " << configured << " a second gives\n";
    bench::report("soak.solo_ingest_fps", rate);
    bench::report("soak.solo_ingest_fps_share", rate / configured);
    bench::report("soak.solo_missing_pictures", static_cast<double>(missing));
}

int soak(int argc, char** argv) {
    const std::chrono::seconds half = parseLength(argc, argv, 1);
    const test::Sandbox sandbox;
    const std::filesystem::path folder = test::scratchFolder();
    standins::World world({.folder = folder});
    const std::filesystem::path clip = test::makeClip({.picture = test::Clip::Picture::flashes,
                                                       .size = {360, 640},
                                                       .sound = test::Clip::Sound::beeps,
                                                       .toneHz = beepHz,
                                                       .seconds = 20});
    const std::filesystem::path overlay = folder / "overlay.json";
    platform::writeFile(overlay, world.settingsOverlay().dump());
    world.startLinkMicViewer();
    std::optional<standins::ChatAudience> audience(std::in_place, world.chat, world.api,
                                                   standins::demo::roomId, chatPace);

    const std::filesystem::path figures = folder / "figures.txt";
    const std::filesystem::path log = folder / "live.log";
    standins::ChildProcess live({.arguments = {test::builtProgram("bench_soak"), "--live", overlay, clip,
                                               std::to_string(half.count()), figures},
                                 .output = log});
    const auto limit = 2 * half + liveOverhead;
    if (!test::waitUntil([&] { return !live.isRunning(); }, limit)) {
        live.stop();
        printLog(log, true);
        fail("The live did not end within " +
             std::to_string(std::chrono::duration_cast<std::chrono::minutes>(limit).count()) + " minutes");
    }
    audience.reset();
    if (const int status = *live.wait(0ms); status != 0) {
        printLog(log, true);
        fail("The live failed with status " + std::to_string(status));
    }
    printLog(log, false);

    std::ifstream lines(figures);
    double configuredFps = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        const double value = std::stod(line.substr(equals + 1));
        bench::report(line.substr(0, equals), value);
        configuredFps = line.starts_with("soak.solo_configured_fps=") ? value : configuredFps;
    }

    const auto [solo, mixed] = recordings(world);
    double drift = 0;
    int errors = 0;
    for (const auto& [name, file] : {std::pair{"solo", solo}, {"linkmic", mixed}}) {
        const test::Recording recording(file);
        const double span = std::min(recording.video.seconds(), recording.audio.seconds());
        if (span < shortestShare * static_cast<double>(half.count())) {
            fail(std::string("The ") + name + " recording lasts only " + std::to_string(span) + " s");
        }
        const bench::DriftFigures figures = bench::measureDrift(file, beepHz);
        std::cerr << "soak: " << name << " recording of " << span << " s, beep after flash by "
                  << figures.startOffsetMs << " ms at first, " << figures.endOffsetMs << " ms at last\n";
        bench::report(std::string("soak.") + name + "_av_drift_ms", figures.driftMs());
        drift = std::abs(figures.driftMs()) > std::abs(drift) ? figures.driftMs() : drift;
        errors += decodeErrors(recording);
        if (file == solo) {
            reportPictureRate(recording, configuredFps);
        }
    }
    bench::report("soak.av_drift_ms", std::abs(drift));
    bench::report("soak.decode_errors", errors);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return argc > 1 && std::strcmp(argv[1], "--live") == 0 ? playLive(argc, argv) : soak(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "bench_soak: " << error.what() << std::endl;
        return EXIT_FAILURE;
    }
}
