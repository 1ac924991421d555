#include "benchmarks/soak/Drift.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <regex>
#include <span>
#include <stdexcept>
#include <vector>

#include "standins/base/ChildProcess.h"

namespace bench {
namespace {

using std::to_string;

/// Decoding ten minutes of a live takes a while on a busy machine.
constexpr std::chrono::minutes decodeTimeout{15};
constexpr int soundRateHz = 16000;
constexpr int windowSamples = soundRateHz / 100;
constexpr double windowSeconds = static_cast<double>(windowSamples) / soundRateHz;
/// Below this, the start of a beep is silence again, not a stutter within the beep.
constexpr int quietWindowsBeforeBeep = 5;
/// The stretches compared; a flash is paired with the beep that starts nearest to it, within half a period.
constexpr double stretchSeconds = 60;
constexpr double skippedSeconds = 3;
constexpr double pairingSeconds = 0.5;
constexpr std::size_t fewestPairs = 10;

std::string decode(const std::vector<std::string>& arguments, bool wantsOutput) {
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-hide_banner"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    standins::ProgramResult result = standins::runProgram(command, decodeTimeout);
    if (result.status != 0) {
        throw std::runtime_error("ffmpeg failed on " + arguments.at(1) + ": " + result.errors);
    }
    return wantsOutput ? std::move(result.output) : std::move(result.errors);
}

/// When the picture turns bright, by the frames' own time stamps.
std::vector<double> flashes(const std::filesystem::path& file) {
    const std::string report =
        decode({"-i", file, "-an", "-vf", "format=gray,scale=16:16:flags=area,showinfo", "-fps_mode",
                "passthrough", "-f", "null", "-"},
               false);
    static const std::regex frame(R"(pts_time:\s*(-?[0-9.]+)[^\n]*mean:\[(\d+))");
    std::vector<std::pair<double, int>> frames;
    for (auto match = std::sregex_iterator(report.begin(), report.end(), frame);
         match != std::sregex_iterator(); ++match) {
        frames.emplace_back(std::stod((*match)[1]), std::stoi((*match)[2]));
    }
    if (frames.empty()) {
        throw std::runtime_error("No pictures in " + file.string());
    }
    const auto [darkest, brightest] = std::ranges::minmax(frames, {}, &std::pair<double, int>::second);
    const double threshold = (darkest.second + brightest.second) / 2.0;
    std::vector<double> onsets;
    for (std::size_t index = 1; index < frames.size(); ++index) {
        if (frames[index].second > threshold && frames[index - 1].second <= threshold) {
            onsets.push_back(frames[index].first);
        }
    }
    return onsets;
}

/// The power of one frequency in a window, by Goertzel's recurrence.
double powerAt(const std::int16_t* samples, int count, int hz) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / soundRateHz);
    double previous = 0, beforePrevious = 0;
    for (int index = 0; index < count; ++index) {
        const double current = samples[index] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

/// When the beep's tone sets in. The sound is laid out by its time stamps, with silence for any gap.
std::vector<double> beeps(const std::filesystem::path& file, int beepHz) {
    const std::string bytes =
        decode({"-v", "error", "-i", file, "-vn", "-af", "aresample=async=1:first_pts=0", "-ar",
                to_string(soundRateHz), "-ac", "1", "-f", "s16le", "-"},
               true);
    std::vector<std::int16_t> sound(bytes.size() / sizeof(std::int16_t));
    bytes.copy(reinterpret_cast<char*>(sound.data()), sound.size() * sizeof(std::int16_t));
    std::vector<double> powers;
    for (std::size_t start = 0; start + windowSamples <= sound.size(); start += windowSamples) {
        powers.push_back(powerAt(sound.data() + start, windowSamples, beepHz));
    }
    if (powers.empty()) {
        throw std::runtime_error("No sound in " + file.string());
    }
    // Beeps fill a fifth of the time: the quiet level lies well below the median, the beeps' above it.
    std::vector<double> sorted = powers;
    std::ranges::sort(sorted);
    const double quiet = sorted[sorted.size() / 10];
    const double loud = sorted[sorted.size() * 95 / 100];
    const double threshold = std::sqrt(std::max(quiet, 1.0) * loud);
    std::vector<double> onsets;
    int quietWindows = 0;
    for (std::size_t index = 0; index < powers.size(); ++index) {
        if (powers[index] > threshold) {
            if (quietWindows >= quietWindowsBeforeBeep) {
                onsets.push_back(static_cast<double>(index) * windowSeconds);
            }
            quietWindows = 0;
        } else {
            ++quietWindows;
        }
    }
    return onsets;
}

/// Beep minus flash, over the flashes from `from` to `until`.
std::optional<double> offsetSeconds(const std::vector<double>& flashTimes,
                                    const std::vector<double>& beepTimes, double from, double until) {
    std::vector<double> offsets;
    for (const double flash : flashTimes) {
        if (flash < from || flash > until) {
            continue;
        }
        const auto after = std::ranges::lower_bound(beepTimes, flash);
        std::optional<double> nearest;
        if (after != beepTimes.end()) {
            nearest = *after - flash;
        }
        if (after != beepTimes.begin() && (!nearest || flash - *(after - 1) < *nearest)) {
            nearest = *(after - 1) - flash;
        }
        if (nearest && std::abs(*nearest) < pairingSeconds) {
            offsets.push_back(*nearest);
        }
    }
    if (offsets.size() < fewestPairs) {
        return std::nullopt;
    }
    // The middle half of the offsets: finer than one frame, and deaf to a beep lost here and there.
    std::ranges::sort(offsets);
    const auto middle = std::span(offsets).subspan(offsets.size() / 4, offsets.size() / 2);
    return std::accumulate(middle.begin(), middle.end(), 0.0) / static_cast<double>(middle.size());
}

}  // namespace

DriftFigures measureDrift(const std::filesystem::path& recording, int beepHz) {
    const std::vector<double> flashTimes = flashes(recording);
    const std::vector<double> beepTimes = beeps(recording, beepHz);
    const double end = flashTimes.back() - skippedSeconds;
    const double start = flashTimes.front() + skippedSeconds;
    const std::optional<double> first = offsetSeconds(flashTimes, beepTimes, start, start + stretchSeconds);
    const std::optional<double> last = offsetSeconds(flashTimes, beepTimes, end - stretchSeconds, end);
    if (!first || !last) {
        throw std::runtime_error("Too few flashes with their beeps in " + recording.string() + " (" +
                                 to_string(flashTimes.size()) + " flashes, " + to_string(beepTimes.size()) +
                                 " beeps)");
    }
    return {.startOffsetMs = *first * 1000, .endOffsetMs = *last * 1000};
}

}  // namespace bench
