// A push session publishes to nginx at 720x1280, 24 frames a second and 1.2 Mbit/s, as the camera room sets
// it up. Every figure but the CPU comes from what the server recorded, read by ffprobe as a viewer's player
// reads it. The CPU time is held against that of the ffmpeg command, which publishes the same clip with the
// same encoder settings at the same time, side by side, so that both meet the same load.

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

#include "app/LiveKit/JXLiveSession.h"
#include "benchmarks/support/Figures.h"
#include "benchmarks/support/RecordingFigures.h"
#include "platform/storage/Settings.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace {

using namespace std::chrono_literals;

constexpr int quality = 7;
constexpr int keyFrameInterval = 72;
constexpr std::chrono::seconds duration{10};
/// The encoder's data-rate limit: one and a half times the bitrate, in any one second.
constexpr double rateLimitFactor = 1.5;
constexpr double rateWindowSeconds = 1;
/// The camera room shows the preview a while before the platform grants the push.
constexpr auto previewBeforeLive = 1s;
/// Long enough for the first key frame after the first sound, which may come a key-frame interval late.
constexpr auto shortLive = 5s;
constexpr int startsMeasured = 10;
constexpr int startsPerSession = 2;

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

/// A session as the camera room keeps it, publishing from the sources that the settings name.
class Live {
public:
    Live(standins::RtmpServer& server, bool beauty)
        : server_(server),
          session_(kx::JXLiveAudioConfiguration::defaultConfiguration(), videoConfiguration()) {
        session_.setBeautyFace(beauty);
        session_.setPreView(std::make_shared<platform::ViewHandle>());
        session_.setRunning(true);
    }

    void start() {
        name_ = "kit" + std::to_string(server_.publishes().size());
        kx::JXLiveStreamInfo stream;
        stream.url = QString::fromStdString(server_.url() + "/" + name_);
        session_.startLive(stream);
        if (!test::waitUntil([&] { return session_.uploading(); })) {
            throw std::runtime_error("The ingest did not accept the publish");
        }
    }

    /// Gives the recording of this live, which another publisher to the server may have outlasted.
    test::Recording stop() {
        session_.stopLive();
        std::filesystem::path recording;
        if (!test::waitUntil([&] {
                for (const standins::Publish& publish : server_.publishes()) {
                    if (publish.name == name_ && !publish.recording.empty()) {
                        recording = publish.recording;
                    }
                }
                return !recording.empty();
            })) {
            throw std::runtime_error("The ingest left no recording");
        }
        return test::Recording(recording);
    }

private:
    standins::RtmpServer& server_;
    kx::JXLiveSession session_;
    std::string name_;
};

void useSources(const std::string& camera, const std::string& microphone) {
    platform::settings().set("capture.camera", camera);
    platform::settings().set("capture.microphone", microphone);
}

struct Measured {
    double cpuSeconds = 0;
    double rasterSeconds = 0;     ///< A part of cpuSeconds.
    double referenceSeconds = 0;  ///< ffmpeg's, in the same window.
    test::Recording recording;
};

void runFfmpeg(standins::RtmpServer& server, const std::string& clip) {
    const int bitRate = videoConfiguration()->videoBitRate;
    // clang-format off
    test::runFfmpeg({
        "-re", "-threads", "1", "-i", clip, "-t", std::to_string(duration.count()),
        "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main", "-threads", "1",
        "-b:v", std::to_string(bitRate), "-maxrate", std::to_string(bitRate),
        "-bufsize", std::to_string(bitRate / 2), "-g", std::to_string(keyFrameInterval), "-sc_threshold", "0",
        "-c:a", "aac", "-b:a", std::to_string(kx::JXLiveAudioConfiguration::defaultConfiguration()->audioBitrate),
        "-f", "flv", server.url() + "/ffmpeg" + std::to_string(server.publishes().size())});
    // clang-format on
}

/// Publishes the clip for `duration`, while ffmpeg publishes it too.
Measured publishBesideFfmpeg(standins::RtmpServer& server, const std::string& clip, bool beauty) {
    useSources(clip, clip);
    Live live(server, beauty);
    live.start();
    const double cpuBefore = bench::cpuSeconds();
    const double rasterBefore = rasterSeconds();
    const double referenceBefore = childrenCpuSeconds();
    std::exception_ptr referenceFailure;
    std::jthread reference([&] {
        try {
            runFfmpeg(server, clip);
        } catch (...) {
            referenceFailure = std::current_exception();
        }
    });
    test::runFor(duration);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double raster = rasterSeconds() - rasterBefore;
    reference.join();
    if (referenceFailure) {
        std::rethrow_exception(referenceFailure);
    }
    return {cpu, raster, childrenCpuSeconds() - referenceBefore, live.stop()};
}

/// The worst, over several lives, of the time from the recording's first sound to its first picture.
double worstFirstPictureMs(standins::RtmpServer& server, const std::string& camera,
                           const std::string& microphone) {
    useSources(camera, microphone);
    double worst = 0;
    // Each session goes live a second time, as the camera room does when the app comes back to the front.
    for (int session = 0; session < startsMeasured / startsPerSession; ++session) {
        Live live(server, /*beauty=*/true);
        for (int start = 0; start < startsPerSession; ++start) {
            test::runFor(previewBeforeLive);
            live.start();
            test::runFor(shortLive);
            const test::Recording recording = live.stop();
            const double late = bench::firstPictureAfterSoundMs(recording.video, recording.audio);
            // A live without a picture or without sound is the worst of all.
            worst = bench::worseFirstPictureMs(worst, std::isnan(late) ? INFINITY : late);
        }
    }
    return std::round(worst);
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

void measureLoad(standins::RtmpServer& server) {
    const std::string busyClip = makeClip(test::Clip::Picture::moving, test::Clip::Sound::tone);

    // With beauty on, as the app goes live.
    const Measured beauty = publishBesideFfmpeg(server, busyClip, /*beauty=*/true);
    bench::report("push.fps", bench::picturesPerSecond(beauty.recording.video, beauty.recording.audio));
    bench::report("push.beauty_cpu_ratio", beauty.cpuSeconds / beauty.referenceSeconds);
    bench::report("push.gl_share", beauty.rasterSeconds / beauty.cpuSeconds);

    const Measured plain = publishBesideFfmpeg(server, busyClip, /*beauty=*/false);
    bench::report("push.cpu_ratio", (plain.cpuSeconds - plain.rasterSeconds) / plain.referenceSeconds);
    bench::report("push.total_cpu_ratio", plain.cpuSeconds / plain.referenceSeconds);
}

/// Noise takes any bitrate that it is given, key frames the most, so it meets the data-rate limit head on.
void measureRateWindow(standins::RtmpServer& server) {
    const std::string noise = makeClip(test::Clip::Picture::noise, test::Clip::Sound::tone);
    useSources(noise, noise);
    Live live(server, /*beauty=*/true);
    live.start();
    test::runFor(duration);
    const test::Recording recording = live.stop();
    const double rateLimitBytes = videoConfiguration()->videoBitRate * rateLimitFactor / 8;
    bench::report("push.rate_window_ratio",
                  bench::largestWindowBytes(recording.video, rateWindowSeconds) / rateLimitBytes);
}

}  // namespace

int main() {
    const test::Sandbox sandbox;
    standins::RtmpServer server({.folder = test::scratchFolder()});
    measureLoad(server);
    measureRateWindow(server);

    const std::string markedClip = makeClip(test::Clip::Picture::flashes, test::Clip::Sound::beeps);
    useSources(markedClip, markedClip);
    {
        Live live(server, /*beauty=*/true);
        live.start();
        test::runFor(duration);
        bench::report("push.av_offset_ms", avOffsetMs(live.stop()));
    }

    const double fromFile = worstFirstPictureMs(server, markedClip, markedClip);
    const double generated = worstFirstPictureMs(server, "generated", "tone");
    bench::report("push.first_picture_ms", bench::worseFirstPictureMs(fromFile, generated));
    bench::report("push.file_first_picture_ms", fromFile);
    bench::report("push.generated_first_picture_ms", generated);
}
