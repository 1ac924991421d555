// One recording: the screen, fitted into the picture between black bars, and the microphone, fed to a push
// session. Both are captured for as long as this lives. Main thread; pictures pass a queue of its own.
#pragma once

#include "app/Kits/ScreenRecording/ScreenRecordingKit.h"
#include "app/LiveKit/JXLiveSession.h"
#include "platform/capture/ScreenGrabber.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/PixelBufferPool.h"

namespace kx {

class ScreenBroadcast {
public:
    ScreenBroadcast(const ScreenRecordingKit::Settings& settings, JXLiveSessionDelegate& delegate);
    ~ScreenBroadcast();

    platform::CaptureResult startCapture();
    /// Gives up an earlier connection.
    void publish(const QString& rtmpUrl);

private:
    void pushPicture(const platform::PixelBuffer& screen, platform::MediaClock::time_point grabbed);

    const JXLiveAudioConfiguration::Ptr audio_ = JXLiveAudioConfiguration::defaultConfiguration();
    const JXLiveVideoConfiguration::Ptr video_;
    JXLiveSession session_;
    platform::PixelBufferPool pool_;
    platform::SerialQueue pictureQueue_{"screen-recording"};
    platform::ScreenGrabber grabber_;
};

}  // namespace kx
