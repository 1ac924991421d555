// Publishes a camera live: it wires camera, filters, microphone, encoders and publisher together, starts both
// media at a key frame, and tells its delegate how the push is going.
//
// It lives on the main thread. setRunning(), pushVideo() and pushAudio() may be called on any.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/LiveKit/Capture/JXCaptureDelegates.h"
#include "app/LiveKit/Coder/JXAudioEncoding.h"
#include "app/LiveKit/Coder/JXVideoEncoding.h"
#include "app/LiveKit/Objects/JXLiveStreamInfo.h"
#include "app/LiveKit/Objects/JXWatermark.h"
#include "app/LiveKit/Publish/FrameGate.h"
#include "app/LiveKit/Publish/JXStreamSocket.h"
#include "app/LiveKit/Publish/SocketReports.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Outcome.h"
#include "platform/core/Signal.h"
#include "platform/media/ViewHandle.h"

namespace kx {

class ImageFilter;
class JXLiveSession;

/// A capture type is a sum of these.
namespace JXCaptureType {
constexpr unsigned microphone = 1;
constexpr unsigned camera = 2;
constexpr unsigned pushedAudio = 4;
constexpr unsigned pushedVideo = 8;
}  // namespace JXCaptureType

/// Called on the main thread.
class JXLiveSessionDelegate {
public:
    virtual void liveSessionLiveStateDidChange(JXLiveSession& /*session*/, JXLiveState /*state*/) {}
    /// About once a second while frames are sent, if showDebugInfo is set.
    virtual void liveSessionDebugInfo(JXLiveSession& /*session*/, const JXLiveDebug& /*debugInfo*/) {}
    virtual void liveSessionErrorCode(JXLiveSession& /*session*/, JXLiveErrorCode /*errorCode*/) {}

protected:
    ~JXLiveSessionDelegate() = default;
};

class JXLiveSession final : private JXAudioCaptureDelegate,
                            private JXVideoCaptureDelegate,
                            private JXAudioEncodingDelegate,
                            private JXVideoEncodingDelegate,
                            private JXStreamSocketDelegate {
public:
    /// Throws JXInitError if the configuration of a medium that the capture type has is null.
    JXLiveSession(JXLiveAudioConfiguration::Ptr audioConfiguration,
                  JXLiveVideoConfiguration::Ptr videoConfiguration,
                  unsigned captureType = JXCaptureType::microphone | JXCaptureType::camera);
    ~JXLiveSession();

    /// A delegate that dies before the session must clear it.
    void setDelegate(JXLiveSessionDelegate* delegate) { delegate_ = delegate; }

    bool adaptiveBitrate = false;
    bool showDebugInfo = false;
    /// For pushed pictures that keep coming while the app is minimised. Set it before the first.
    bool encodesInBackground = false;
    /// Both are handed to the next publisher, which takes 0 as 3 seconds and 5 requests.
    std::chrono::seconds reconnectInterval{0};
    int reconnectCount = 0;

    /// Returns at once; progress arrives as states. A new address takes effect only after stopLive().
    void startLive(std::optional<JXLiveStreamInfo> streamInfo);
    /// Returns at once. The publisher sends the end of the live on its own, for a limited time; the next
    /// live's connection waits for it, and the session's end cuts its reports off.
    void stopLive();
    /// As stopLive() and then startLive(), for a publisher that has given up: the one given up reports
    /// nothing more, so that its end does not read as the end of the live that takes its place.
    void restartLive(std::optional<JXLiveStreamInfo> streamInfo);

    /// The last state that the delegate was told.
    JXLiveState state() const { return state_; }
    unsigned captureType() const { return captureType_; }
    bool uploading() const { return uploading_; }
    const JXLiveVideoConfiguration& videoConfiguration() const { return *videoConfiguration_; }
    const JXLiveDebug& debugInfo() const { return debugInfo_; }

    /// For the capture types pushedVideo and pushedAudio, each from one thread at a time.
    void pushVideo(platform::PixelBufferPtr picture);
    /// For a picture that was taken earlier than it arrives: it is stamped with the moment it was taken, so
    /// that the delay on its way here does not move it off the rhythm of its source.
    void pushVideo(platform::PixelBufferPtr picture, platform::MediaClock::time_point captureTime);
    void pushAudio(std::span<const std::int16_t> samples);
    /// For a block that was recorded earlier than it arrives, as a source that hands its sound over in turns
    /// does: stamped with the moment it was recorded, a block that waited lies one block after the last.
    void pushAudio(std::span<const std::int16_t> samples, platform::MediaClock::time_point captureTime);

    // The capture controls. Without the camera or microphone they do nothing and read as zero.

    /// Capture and preview run whether or not a live does. The camera is free when setRunning(false) returns.
    bool running() const { return running_; }
    void setRunning(bool running);
    /// Null detaches the preview, and clears the view that it was in.
    platform::ViewHandlePtr preView() const;
    void setPreView(platform::ViewHandlePtr view);
    platform::CameraPosition captureDevicePosition() const;
    /// Turns the camera round, whichever position is given.
    void setCaptureDevicePosition(platform::CameraPosition position);
    bool beautyFace() const;
    void setBeautyFace(bool on);
    double beautyLevel() const;
    void setBeautyLevel(double level);
    double brightLevel() const;
    void setBrightLevel(double level);
    double zoomScale() const;
    void setZoomScale(double scale);
    bool torch() const;
    void setTorch(bool on);
    bool mirror() const;
    void setMirror(bool on);
    bool muted() const;
    void setMuted(bool muted);
    /// Null is no effect.
    void setEffectFilter(std::shared_ptr<ImageFilter> filter);
    std::optional<JXWatermark> warterMarkView() const;
    void setWarterMarkView(std::optional<JXWatermark> watermark);
    bool saveLocalVideo() const;
    void setSaveLocalVideo(bool save);
    std::filesystem::path saveLocalVideoPath() const;
    void setSaveLocalVideoPath(std::filesystem::path path);
    /// The next filtered picture in BGRA, or the last while capture rests; null if there has been none.
    platform::PixelBufferPtr currentImage() const;

    /// Both carry the name of a capture control, such as "torch", and run on the thread that sets it.
    platform::Signal<std::string_view> willChangeValue;
    platform::Signal<std::string_view> didChangeValue;

private:
    void captureOutputAudioData(JXAudioCapture& capture, std::span<const std::int16_t> samples,
                                platform::MediaClock::time_point time) override;
    void captureOutputPixelBuffer(JXVideoCapture& capture, const platform::PixelBufferPtr& picture,
                                  platform::MediaClock::time_point time) override;
    void audioEncoderAudioFrame(JXAudioEncoding& encoder, std::unique_ptr<JXAudioFrame> frame) override;
    void videoEncoderVideoFrame(JXVideoEncoding& encoder, std::unique_ptr<JXVideoFrame> frame) override;
    void socketStatus(JXStreamSocket& socket, JXLiveState status) override;
    void socketDidError(JXStreamSocket& socket, JXLiveErrorCode errorCode) override;
    void socketDebug(JXStreamSocket& socket, const JXLiveDebug& debugInfo) override;
    void socketBufferStatus(JXStreamSocket& socket, JXBufferState status) override;

    bool hasAudio() const;
    bool hasVideo() const;
    JXAudioEncoding& audioEncoder();
    JXVideoEncoding& videoEncoder();
    void encodeAudio(std::span<const std::int16_t> samples, std::uint64_t timeStampMs);
    void encodeVideo(platform::PixelBufferPtr picture, std::uint64_t timeStampMs);
    void pushSendBuffer(JXFramePtr frame);
    void dropSocket();
    void reportState(JXLiveState state);
    template <typename Capture, typename Setter, typename Value>
    void forward(std::string_view key, const std::unique_ptr<Capture>& capture, Setter setter, Value value);

    const JXLiveAudioConfiguration::Ptr audioConfiguration_;
    const JXLiveVideoConfiguration::Ptr videoConfiguration_;
    const unsigned captureType_;
    JXLiveSessionDelegate* delegate_ = nullptr;
    JXLiveState state_ = JXLiveState::ready;
    JXLiveDebug debugInfo_;
    platform::Lifetime lifetime_;

    std::recursive_mutex runningMutex_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> uploading_ = false;
    /// Media captured before this moment of the present upload is not encoded.
    std::atomic<std::uint64_t> uploadStartMs_ = 0;

    std::mutex lock_;  ///< Guards the gate and the publisher, where the encoders' threads meet.
    FrameGate gate_;
    std::unique_ptr<JXStreamSocket> socket_;
    std::shared_ptr<SocketReports> socketReports_;  ///< The present socket's way to the session.

    // On the main thread: the publishers that may still be sending the end of a live.
    std::vector<std::shared_ptr<SocketReports>> retiredReports_;
    std::shared_ptr<const platform::Outcome<>> lastSocketClosed_;

    /// Asked of the video encoder with its next picture.
    std::atomic<bool> keyFrameWanted_ = false;

    std::mutex audioMutex_;  ///< Lets the microphone's blocks and a stop take turns at the audio encoder.
    std::once_flag audioEncoderCreated_;
    std::unique_ptr<JXAudioEncoding> audioEncoder_;
    std::once_flag videoEncoderCreated_;
    std::unique_ptr<JXVideoEncoding> videoEncoder_;
    std::atomic<bool> hasVideoEncoder_ = false;  ///< Lets a stop reach the encoder without making one.
    std::unique_ptr<JXAudioCapture> audioCaptureSource_;
    std::unique_ptr<JXVideoCapture> videoCaptureSource_;
};

}  // namespace kx
