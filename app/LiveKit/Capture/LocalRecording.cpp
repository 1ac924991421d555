/*
 * Writes pictures handed to `append`, together with sound from a microphone of its own, into one
 * movie file. The constructor opens the file and then the microphone, whose callback feeds the
 * same writer, and the recording lasts until the object is destroyed. Without a writer the object
 * stays inert; without a microphone it still records pictures.
 */
#include "app/LiveKit/Capture/LocalRecording.h"

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Objects/JXFrame.h"

namespace kx {
namespace {

// Given to both the writer and the microphone, which must agree on it since the samples are passed
// on unconverted.
constexpr platform::AudioFormat soundFormat{44100, 1};

}  // namespace

LocalRecording::LocalRecording(const std::filesystem::path& file,
                               const JXLiveVideoConfiguration& configuration)
    : movieWriter_(
          platform::MovieWriter::create({.file = file,
                                         .size = configuration.videoSize(),
                                         .rate = {configuration.videoBitRate, configuration.videoFrameRate,
                                                  configuration.videoMaxKeyframeInterval},
                                         .sound = soundFormat})) {
    if (!movieWriter_) {
        logError(QString("Cannot record to \"%1\"").arg(file.c_str()));
        // The microphone is not started, so its callback can rely on a writer being there.
        return;
    }
    const platform::CaptureResult result = microphone_.start(
        soundFormat, platform::AacEncoder::framesPerPacket,
        [this](std::span<const std::int16_t> samples, platform::MediaClock::time_point time) {
            movieWriter_->appendSound(samples, time.time_since_epoch());
        },
        platform::WhenSwitchedOff::standIn);
    if (result.isStandIn) {
        logLine(QString::fromStdString(result.message) + "; the recording holds silence in its place");
    } else if (!result) {
        logWarning("Recording without sound: " + QString::fromStdString(result.message));
    }
}

void LocalRecording::append(platform::PixelBufferPtr picture, platform::MediaClock::time_point time) {
    // Null when the file could not be opened; the pictures are then dropped silently.
    if (movieWriter_) {
        movieWriter_->appendPicture(std::move(picture), std::chrono::milliseconds(captureTimeMs(time)));
    }
}

}  // namespace kx
