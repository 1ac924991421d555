// A push session publishes a clip to nginx at 720x1280, 24 frames a second and 1.2 Mbit/s. Its CPU time is
// held against that of the ffmpeg command, which publishes the same clip with the same encoder settings.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <sys/resource.h>

#include "app/LiveKit/JXLiveSession.h"
#include "benchmarks/support/Figures.h"
#include "platform/storage/Settings.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace {

constexpr int quality = 7;
constexpr int keyFrameInterval = 72;
constexpr std::chrono::seconds duration{10};

kx::JXLiveVideoConfiguration::Ptr videoConfiguration() {
    auto configuration = kx::JXLiveVideoConfiguration::defaultConfigurationForQuality(quality);
    configuration->videoMaxKeyframeInterval = keyFrameInterval;
    return configuration;
}

std::string makeClip(test::Clip::Picture picture, test::Clip::Sound sound) {
    const auto video = videoConfiguration();
    return test::makeClip({.picture = picture,
                           .size = video->videoSize(),
                           .frameRate = video->videoFrameRate,
                           .sound = sound,
                           .audioFormat = {44100, 2},
                           .seconds = duration.count() + 4});
}

/// The CPU time of the threads on which Mesa does a GPU's work.
double rasterSeconds() {
    double nanoseconds = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        double running = 0;
        std::ifstream(thread.path() / "comm") >> name;
        if (name.starts_with("llvmpipe") && std::ifstream(thread.path() / "schedstat") >> running) {
            nanoseconds += running;
        }
    }
    return nanoseconds / 1e9;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Live {
    double cpuSeconds = 0;
    double rasterSeconds = 0;  ///< A part of cpuSeconds.
    test::Recording recording;
};

Live publish(standins::RtmpServer& server, const std::string& clip, bool beauty) {
    platform::settings().set("capture.camera", clip);
    platform::settings().set("capture.microphone", clip);
    kx::JXLiveSession session(kx::JXLiveAudioConfiguration::defaultConfiguration(), videoConfiguration());
    session.setBeautyFace(beauty);
    session.setPreView(std::make_shared<platform::ViewHandle>());
    session.setRunning(true);
    kx::JXLiveStreamInfo stream;
    stream.url = QString::fromStdString(server.url() + "/kit" + std::to_string(server.publishes().size()));
    session.startLive(stream);
    if (!test::waitUntil([&] { return session.uploading(); })) {
        throw std::runtime_error("The ingest did not accept the publish");
    }

    const double cpuBefore = bench::cpuSeconds();
    const double rasterBefore = rasterSeconds();
    test::runFor(duration);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double raster = rasterSeconds() - rasterBefore;

    session.stopLive();
    if (!test::waitUntil([&] { return !server.publishes().back().recording.empty(); })) {
        throw std::runtime_error("The ingest left no recording");
    }
    return {cpu, raster, test::Recording(server.publishes().back().recording)};
}

double ffmpegCpuSeconds(standins::RtmpServer& server, const std::string& clip) {
    const int bitRate = videoConfiguration()->videoBitRate;
    const double before = childrenCpuSeconds();
    // clang-format off
    test::runFfmpeg({
        "-re", "-threads", "1", "-i", clip, "-t", std::to_string(duration.count()),
        "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main", "-threads", "1",
        "-b:v", std::to_string(bitRate), "-maxrate", std::to_string(bitRate),
        "-bufsize", std::to_string(bitRate / 2), "-g", std::to_string(keyFrameInterval), "-sc_threshold", "0",
        "-c:a", "aac", "-b:a", std::to_string(kx::JXLiveAudioConfiguration::defaultConfiguration()->audioBitrate),
        "-f", "flv", server.url() + "/ffmpeg"});
    // clang-format on
    return childrenCpuSeconds() - before;
}

/// The times of the packets with which a signal comes on.
template <typename IsOn>
std::vector<double> onsets(const test::Recording::Track& track, std::size_t count, IsOn isOn) {
    std::vector<double> times;
    for (std::size_t index = 1; index < std::min(count, track.packets.size()); ++index) {
        if (isOn(index) && !isOn(index - 1)) {
            times.push_back(track.packets[index].seconds);
        }
    }
    return times;
}

/// The median time by which a flash follows its beep.
double avOffsetMs(const test::Recording& recording) {
    constexpr std::size_t samplesPerPacket = 1024;
    const std::vector<int> brightnesses = recording.brightnesses();
    const std::vector<std::int16_t> sound = recording.sound();
    const auto flashes = onsets(recording.video, brightnesses.size(),
                                [&](std::size_t index) { return brightnesses[index] > 128; });
    const auto beeps = onsets(recording.audio, sound.size() / samplesPerPacket, [&](std::size_t index) {
        return test::loudness(std::span(sound).subspan(index * samplesPerPacket, samplesPerPacket)) > 2000;
    });
    std::vector<double> offsets;
    for (const double flash : flashes) {
        for (const double beep : beeps) {
            if (std::abs(flash - beep) < 0.5) {
                offsets.push_back((flash - beep) * 1000);
            }
        }
    }
    std::ranges::sort(offsets);
    return offsets.empty() ? NAN : std::round(offsets[offsets.size() / 2]);
}

}  // namespace

int main() {
    const test::Sandbox sandbox;
    standins::RtmpServer server({.folder = test::scratchFolder()});

    const std::string busyClip = makeClip(test::Clip::Picture::moving, test::Clip::Sound::tone);
    bench::report("push.fps", publish(server, busyClip, /*beauty=*/true).recording.video.packetsPerSecond());

    const Live plain = publish(server, busyClip, /*beauty=*/false);
    const double reference = ffmpegCpuSeconds(server, busyClip);
    bench::report("push.cpu_ratio", (plain.cpuSeconds - plain.rasterSeconds) / reference);
    bench::report("push.cpu_ratio_total", plain.cpuSeconds / reference);

    const std::string markedClip = makeClip(test::Clip::Picture::flashes, test::Clip::Sound::beeps);
    bench::report("push.av_offset_ms", avOffsetMs(publish(server, markedClip, /*beauty=*/true).recording));
}
