#include "app/LiveKit/JXLiveSession.h"

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Capture/JXAudioCapture.h"
#include "app/LiveKit/Capture/JXVideoCapture.h"
#include "app/LiveKit/Coder/JXHardwareAudioEncoder.h"
#include "app/LiveKit/Coder/JXHardwareVideoEncoder.h"
#include "app/LiveKit/Coder/Legacy/JXH264VideoEncoder.h"
#include "app/LiveKit/Objects/JXInitError.h"
#include "app/LiveKit/Objects/PictureLosses.h"
#include "app/LiveKit/Publish/JXStreamRTMPSocket.h"
#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/device/Machine.h"

namespace kx {
namespace {

constexpr const char* initErrorName = "JXLiveSession init error";
constexpr int firstSystemWithCompressionSession = 8;
constexpr int bitRateIncrease = 50'000;
constexpr int bitRateDecline = 100'000;

}  // namespace

JXLiveSession::JXLiveSession(JXLiveAudioConfiguration::Ptr audioConfiguration,
                             JXLiveVideoConfiguration::Ptr videoConfiguration, unsigned captureType)
    : audioConfiguration_(std::move(audioConfiguration)),
      videoConfiguration_(std::move(videoConfiguration)),
      captureType_(captureType) {
    if (hasAudio() && !audioConfiguration_) {
        throw JXInitError(initErrorName, "audioConfiguration is nil ");
    }
    if (hasVideo() && !videoConfiguration_) {
        throw JXInitError(initErrorName, "videoConfiguration is nil ");
    }
    // Neither opens its device before it runs.
    if (captureType_ & JXCaptureType::microphone) {
        audioCaptureSource_ =
            std::make_unique<JXAudioCapture>(audioConfiguration_, static_cast<JXAudioCaptureDelegate*>(this));
    }
    if (captureType_ & JXCaptureType::camera) {
        videoCaptureSource_ =
            std::make_unique<JXVideoCapture>(videoConfiguration_, static_cast<JXVideoCaptureDelegate*>(this));
    }
}

JXLiveSession::~JXLiveSession() {
    // Every thread that calls back ends here, while the session is still whole.
    videoCaptureSource_.reset();
    audioCaptureSource_.reset();
    videoEncoder_.reset();
    dropSocket();
    // A publisher that still sends the end of a live finishes it without the session.
    for (const std::shared_ptr<SocketReports>& reports : retiredReports_) {
        reports->cutOff();
    }
}

void JXLiveSession::startLive(std::optional<JXLiveStreamInfo> streamInfo) {
    if (!streamInfo) {
        return;
    }
    streamInfo->videoConfiguration = videoConfiguration_;
    streamInfo->audioConfiguration = audioConfiguration_;
    streamInfo->needDropFrame = hasVideo();
    const std::lock_guard lock(lock_);
    if (!socket_) {
        auto socket = std::make_unique<JXStreamRTMPSocket>(streamInfo, reconnectInterval, reconnectCount);
        socketReports_ = std::make_shared<SocketReports>(static_cast<JXStreamSocketDelegate&>(*this));
        socket->setDelegate(socketReports_.get());
        socket->followAfter(lastSocketClosed_);
        socket_ = std::move(socket);
    }
    socket_->start();
}

void JXLiveSession::stopLive() {
    // The pictures and the sound that the encoders still hold belong to this live, not to the start of the
    // next; and no block of this live may reach the encoder after it has been drained.
    if (hasVideoEncoder_) {
        videoEncoder_->stopEncoder();
    }
    {
        const std::lock_guard lock(audioMutex_);
        if (audioEncoder_) {
            audioEncoder_->stopEncoder();
        }
        uploading_ = false;
    }
    if (socket_) {
        socket_->stop();
        dropSocket();
    } else {
        reportState(JXLiveState::stopped);
    }
    pictureLosses().report();
}

void JXLiveSession::restartLive(std::optional<JXLiveStreamInfo> streamInfo) {
    std::shared_ptr<SocketReports> reports;
    {
        const std::lock_guard lock(lock_);
        reports = socketReports_;
    }
    // Without a publisher there is nothing to stop, and a stop would report the live's end.
    if (reports) {
        reports->cutOff();
        stopLive();
    }
    startLive(std::move(streamInfo));
}

// A stopped publisher may wait for the ingest to take the end of the live, up to its limit: it ends on a
// thread of its own, so that neither a stop nor the session's end holds the main thread for it.
void JXLiveSession::dropSocket() {
    std::unique_lock lock(lock_);
    std::shared_ptr<JXStreamSocket> dropped = std::move(socket_);
    std::shared_ptr<SocketReports> reports = std::move(socketReports_);
    lock.unlock();  // Its last reports take the lock.
    if (!dropped) {
        return;
    }
    // Those that the background no longer holds have ended.
    std::erase_if(retiredReports_, [](const auto& each) { return each.use_count() == 1; });
    retiredReports_.push_back(reports);
    const auto closed = std::make_shared<platform::Outcome<>>();
    lastSocketClosed_ = closed;
    // The job holds the only reference, or the main thread might be left the last.
    platform::runInBackground([dropped = std::move(dropped), reports = std::move(reports), closed]() mutable {
        dropped.reset();
        closed->set();
    });
}

void JXLiveSession::pushVideo(platform::PixelBufferPtr picture) {
    pushVideo(std::move(picture), platform::MediaClock::now());
}

void JXLiveSession::pushVideo(platform::PixelBufferPtr picture,
                              platform::MediaClock::time_point captureTime) {
    if (captureType_ & JXCaptureType::pushedVideo) {
        encodeVideo(std::move(picture), captureTimeMs(captureTime));
    }
}

void JXLiveSession::pushAudio(std::span<const std::int16_t> samples) {
    pushAudio(samples, platform::MediaClock::now());
}

void JXLiveSession::pushAudio(std::span<const std::int16_t> samples,
                              platform::MediaClock::time_point captureTime) {
    if (captureType_ & JXCaptureType::pushedAudio) {
        encodeAudio(samples, captureTimeMs(captureTime));
    }
}

bool JXLiveSession::hasAudio() const {
    return captureType_ & (JXCaptureType::microphone | JXCaptureType::pushedAudio);
}

bool JXLiveSession::hasVideo() const {
    return captureType_ & (JXCaptureType::camera | JXCaptureType::pushedVideo);
}

JXAudioEncoding& JXLiveSession::audioEncoder() {
    std::call_once(audioEncoderCreated_, [this] {
        audioEncoder_ = std::make_unique<JXHardwareAudioEncoder>(audioConfiguration_);
        audioEncoder_->setDelegate(this);
    });
    return *audioEncoder_;
}

JXVideoEncoding& JXLiveSession::videoEncoder() {
    std::call_once(videoEncoderCreated_, [this] {
        const QString version = QString::fromStdString(platform::machine().facts.get().systemVersion);
        if (version.section('.', 0, 0).toInt() < firstSystemWithCompressionSession) {
            videoEncoder_ = std::make_unique<JXH264VideoEncoder>(*videoConfiguration_);
        } else {
            using InBackground = JXHardwareVideoEncoder::InBackground;
            videoEncoder_ = std::make_unique<JXHardwareVideoEncoder>(
                videoConfiguration_,
                encodesInBackground ? InBackground::keepsEncoding : InBackground::dropsPictures);
        }
        videoEncoder_->setDelegate(this);
        hasVideoEncoder_ = true;
    });
    return *videoEncoder_;
}

void JXLiveSession::encodeAudio(std::span<const std::int16_t> samples, std::uint64_t timeStampMs) {
    if (uploading_ && timeStampMs >= uploadStartMs_) {
        const std::lock_guard lock(audioMutex_);
        // A stop may have drained the encoder while this block waited for it.
        if (uploading_) {
            audioEncoder().encodeAudioData(samples, timeStampMs);
        }
    }
}

void JXLiveSession::encodeVideo(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) {
    // A picture that the filters held up since before the push began would start the live that much early.
    if (uploading_ && timeStampMs >= uploadStartMs_) {
        JXVideoEncoding& encoder = videoEncoder();
        if (keyFrameWanted_.exchange(false)) {
            encoder.requestKeyFrame();
        }
        encoder.encodeVideoData(std::move(picture), timeStampMs);
    }
}

void JXLiveSession::captureOutputAudioData(JXAudioCapture& /*capture*/, std::span<const std::int16_t> samples,
                                           platform::MediaClock::time_point time) {
    encodeAudio(samples, captureTimeMs(time));
}

void JXLiveSession::captureOutputPixelBuffer(JXVideoCapture& /*capture*/,
                                             const platform::PixelBufferPtr& picture,
                                             platform::MediaClock::time_point time) {
    encodeVideo(picture, captureTimeMs(time));
}

void JXLiveSession::audioEncoderAudioFrame(JXAudioEncoding& /*encoder*/,
                                           std::unique_ptr<JXAudioFrame> frame) {
    pushSendBuffer(std::move(frame));
}

void JXLiveSession::videoEncoderVideoFrame(JXVideoEncoding& /*encoder*/,
                                           std::unique_ptr<JXVideoFrame> frame) {
    pushSendBuffer(std::move(frame));
}

void JXLiveSession::pushSendBuffer(JXFramePtr frame) {
    const std::lock_guard lock(lock_);
    if (!uploading_ || !socket_) {
        return;
    }
    const bool wasOpen = gate_.isOpen();
    std::vector<JXFramePtr> admitted = gate_.admit(std::move(frame));
    // Waiting for the encoder's own next key frame would lose the live's first seconds. One that came
    // unasked makes the wish void.
    if (gate_.takeKeyFrameWish()) {
        keyFrameWanted_ = true;
    } else if (!wasOpen && gate_.isOpen()) {
        keyFrameWanted_ = false;
    }
    for (JXFramePtr& each : admitted) {
        socket_->sendFrame(std::move(each));
    }
}

void JXLiveSession::socketStatus(JXStreamSocket& socket, JXLiveState status) {
    const std::lock_guard lock(lock_);
    // A publisher that still sends the end of an earlier live has no say over the present one.
    if (socket_ && &socket != socket_.get()) {
        return;
    }
    // After a reconnect the upload is still on, and its stream time goes on.
    if (status == JXLiveState::connected && !uploading_) {
        gate_ = FrameGate(hasAudio() && hasVideo());
        uploadStartMs_ = captureTimeMs();
        uploading_ = true;
    } else if (status == JXLiveState::connected) {
        // A new connection can show pictures only from a key frame on.
        gate_.restart();
        keyFrameWanted_ = hasVideo();
    } else if (status == JXLiveState::stopped || status == JXLiveState::error) {
        uploading_ = false;
    }
    reportState(status);
}

void JXLiveSession::reportState(JXLiveState state) {
    platform::mainQueue().post(lifetime_.bind([this, state] {
        state_ = state;
        if (delegate_) {
            delegate_->liveSessionLiveStateDidChange(*this, state);
        }
    }));
}

void JXLiveSession::socketDidError(JXStreamSocket& /*socket*/, JXLiveErrorCode errorCode) {
    platform::mainQueue().post(lifetime_.bind([this, errorCode] {
        if (delegate_) {
            delegate_->liveSessionErrorCode(*this, errorCode);
        }
    }));
}

void JXLiveSession::socketDebug(JXStreamSocket& socket, const JXLiveDebug& debugInfo) {
    {
        // A publisher that still sends the end of an earlier live counts it for that live, not for this one.
        const std::lock_guard lock(lock_);
        if (&socket != socket_.get()) {
            return;
        }
    }
    platform::mainQueue().post(lifetime_.bind([this, debugInfo] {
        debugInfo_ = debugInfo;
        if (showDebugInfo && delegate_) {
            delegate_->liveSessionDebugInfo(*this, debugInfo);
        }
    }));
}

void JXLiveSession::socketBufferStatus(JXStreamSocket& /*socket*/, JXBufferState status) {
    if (!hasVideo() || !adaptiveBitrate) {
        return;
    }
    JXVideoEncoding& encoder = videoEncoder();
    const int rate = encoder.videoBitRate();
    if (status == JXBufferState::falling && rate < videoConfiguration_->videoMaxBitRate()) {
        encoder.setVideoBitRate(rate + bitRateIncrease);
        logLine(QString("Increase bitrate %1").arg(rate + bitRateIncrease));
    } else if (status != JXBufferState::falling && rate > videoConfiguration_->videoMinBitRate()) {
        encoder.setVideoBitRate(rate - bitRateDecline);
        logLine(QString("Decline bitrate %1").arg(rate - bitRateDecline));
    }
}

}  // namespace kx
