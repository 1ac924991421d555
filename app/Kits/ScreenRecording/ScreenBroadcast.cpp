#include "app/Kits/ScreenRecording/ScreenBroadcast.h"

#include <cstring>

#include "platform/capture/Microphone.h"
#include "platform/media/PixelConversion.h"

namespace kx {
namespace {

constexpr std::chrono::seconds retryInterval{1};

JXLiveVideoConfiguration::Ptr videoConfiguration(const ScreenRecordingKit::Settings& settings) {
    auto video = std::make_shared<JXLiveVideoConfiguration>();
    video->setVideoSize({settings.width, settings.height});
    video->videoFrameRate = settings.frameRate;
    video->videoMaxKeyframeInterval =
        settings.frameRate * static_cast<int>(settings.keyFrameInterval.count());
    video->videoBitRate = settings.videoBitsPerSecond;
    return video;
}

/// A microphone switched off passes: the session's own capture sends silence in its place.
platform::CaptureResult checkMicrophone(platform::AudioFormat format) {
    constexpr int framesPerBlock = 1024;
    return platform::Microphone().start(
        format, framesPerBlock, [](auto, auto) {}, platform::WhenSwitchedOff::standIn);
}

}  // namespace

ScreenBroadcast::ScreenBroadcast(const ScreenRecordingKit::Settings& settings,
                                 JXLiveSessionDelegate& delegate)
    : video_(videoConfiguration(settings)),
      session_(audio_, video_, JXCaptureType::microphone | JXCaptureType::pushedVideo) {
    session_.encodesInBackground = true;
    session_.reconnectCount = settings.rtmpRetries;
    session_.reconnectInterval = retryInterval;
    session_.setDelegate(&delegate);
}

ScreenBroadcast::~ScreenBroadcast() {
    grabber_.stop();
    session_.setDelegate(nullptr);
    session_.stopLive();
}

platform::CaptureResult ScreenBroadcast::startCapture() {
    // The session would hold every picture back, waiting for a sound that never comes.
    if (platform::CaptureResult microphone = checkMicrophone(audio_->format()); !microphone) {
        return microphone;
    }
    session_.setRunning(true);
    return grabber_.start(video_->videoFrameRate, pictureQueue_, [this](const platform::VideoSample& sample) {
        pushPicture(*sample.pixels, sample.time);
    });
}

void ScreenBroadcast::publish(const QString& rtmpUrl) {
    session_.stopLive();
    session_.startLive(JXLiveStreamInfo{.url = rtmpUrl});
}

// Each picture keeps the moment it was grabbed. Stamped when it got here, after the queue and the fitting,
// one that was held up would lie off the grab's rhythm, and if the first of a publish did, every picture
// after it would sit near the middle between two of the frame slots that a player counts from there, so
// that a millisecond either way puts two of them into one slot.
void ScreenBroadcast::pushPicture(const platform::PixelBuffer& screen,
                                  platform::MediaClock::time_point grabbed) {
    if (!session_.uploading()) {
        return;
    }
    platform::PixelBufferPtr picture = pool_.acquire(platform::PixelFormat::bgra, video_->videoSize());
    std::memset(picture->data(), 0, picture->byteCount());
    const platform::Rect area = placePicture(screen.size(), picture->size(), platform::ContentMode::fit);
    if (const platform::PixelBufferPtr target = cropped(picture, area)) {
        copyPixels(screen, *target);
    }
    session_.pushVideo(std::move(picture), grabbed);
}

}  // namespace kx
