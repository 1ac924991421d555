/*
 * Feeds pictures to a compression session and delivers each NAL unit that comes out. Callers enter
 * under `mutex_`, while `didCompress` runs on the session's thread without it; the two sides share
 * the atomic `keyFrameInFlight_`. A failed picture is counted as lost and not retried, and a new
 * session takes the next one.
 */
#include "app/LiveKit/Coder/JXHardwareVideoEncoder.h"

#include <utility>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Objects/PictureLosses.h"
#include "platform/codec/NalUnits.h"
#include "platform/device/Machine.h"

namespace kx {

using platform::CodecStatus;

namespace {

/// The session may send one and a half times the bitrate in any second.
constexpr double dataRateLimitShareOfBitRate = 1.5;
constexpr int bitsPerByte = 8;

}  // namespace

JXHardwareVideoEncoder::JXHardwareVideoEncoder(JXLiveVideoConfiguration::Ptr configuration,
                                               InBackground inBackground)
    : configuration_(std::move(configuration)) {
    logLine("USE JXHardwareVideoEncoder");
    // Needs no lock yet, as the watch that could call in from elsewhere is set up afterwards.
    resetCompressionSession();
    if (inBackground == InBackground::dropsPictures) {
        applicationState_ =
            platform::machine().applicationState.watch([this](platform::ApplicationState state) {
                state == platform::ApplicationState::background ? willEnterBackground()
                                                                : willEnterForeground();
            });
    }
}

void JXHardwareVideoEncoder::encodeVideoData(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) {
    if (isBackGround_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    ++frameCount_;
    const int interval = configuration_->videoMaxKeyframeInterval;
    // A key picture on its way through the session answers the request as well.
    const bool requested = keyFrameRequested_.exchange(false) && !keyFrameInFlight_;
    // Counting starts at 1 and goes on across sessions: an interval of 30 forces pictures 30, 60
    // and so on. Zero turns this off and must be tested before the remainder is taken.
    const bool forceKeyFrame = requested || (interval != 0 && frameCount_ % interval == 0);
    // A new session begins with a key picture of its own. The flag is only ever raised here: the codec's
    // thread lowers it when the key picture comes out, which may be between a read of it and a write back.
    if (std::exchange(freshSession_, false) || forceKeyFrame) {
        keyFrameInFlight_ = true;
    }
    if (!compressionSession_ ||
        compressionSession_->encode(std::move(picture), static_cast<std::int64_t>(timeStampMs),
                                    forceKeyFrame) != CodecStatus::ok) {
        pictureLosses().lost(PictureStage::encoder);
        resetCompressionSession();
    }
}

void JXHardwareVideoEncoder::stopEncoder() {
    const std::lock_guard lock(mutex_);
    if (compressionSession_) {
        // The pending pictures come out through `didCompress` while the mutex is held, so that
        // method must not take it.
        compressionSession_->completeFrames();
    }
}

void JXHardwareVideoEncoder::setVideoBitRate(int bitsPerSecond) {
    if (!isBackGround_) {
        const std::lock_guard lock(mutex_);
        applyBitRate(bitsPerSecond);
    }
}

void JXHardwareVideoEncoder::willEnterBackground() {
    isBackGround_ = true;
}

void JXHardwareVideoEncoder::willEnterForeground() {
    const std::lock_guard lock(mutex_);
    // The flag is lowered only once the new session stands, so pictures are dropped until then.
    resetCompressionSession();
    isBackGround_ = false;
}

void JXHardwareVideoEncoder::resetCompressionSession() {
    // Released before the next is created, so that the encoder does not hold two sessions at once.
    compressionSession_.reset();
    freshSession_ = true;
    compressionSession_ =
        platform::H264Encoder::create(configuration_->videoSize(),
                                      std::bind_front(&JXHardwareVideoEncoder::didCompress, this))
            .session;
    if (compressionSession_) {
        // A new session begins at the configured bitrate, and `videoBitRate` reports that again,
        // whatever was set before.
        applyBitRate(configuration_->videoBitRate);
        compressionSession_->setProfile(platform::H264Profile::main);
        compressionSession_->prepare();
    }
}

void JXHardwareVideoEncoder::applyBitRate(int bitsPerSecond) {
    // Stored even without a session, so `videoBitRate` gives the rate last asked for.
    currentVideoBitRate_ = bitsPerSecond;
    if (compressionSession_) {
        // The limit is in bytes per one-second window: 800000 bits per second give 800000 * 1.5 /
        // 8 = 150000 bytes.
        const auto limitBytes =
            static_cast<std::int64_t>(bitsPerSecond * dataRateLimitShareOfBitRate / bitsPerByte);
        compressionSession_->setRate({.bitsPerSecond = bitsPerSecond,
                                      .frameRate = configuration_->videoFrameRate,
                                      .keyFrameInterval = configuration_->videoMaxKeyframeInterval,
                                      .dataRateLimit = {.bytes = limitBytes,
                                                        .window = std::chrono::seconds(1),
                                                        .timeStampUnit = std::chrono::milliseconds(1)}});
    }
}

void JXHardwareVideoEncoder::didCompress(CodecStatus status, const platform::H264Sample& sample) {
    const auto units = platform::splitNalUnits(sample.data);
    // A failure lowers the flag too. If the key picture was the one that failed, a flag left up
    // would make later requests count as answered.
    if (status != CodecStatus::ok || sample.isKeyFrame) {
        keyFrameInFlight_ = false;
    }
    if (status != CodecStatus::ok || !units) {
        pictureLosses().lost(PictureStage::encoder);
        return;
    }
    if (sample.isKeyFrame && sps_.empty()) {
        sps_ = sample.sps;
        pps_ = sample.pps;
    }
    // One picture may give several frames, which share its time and key mark; each gets its own
    // copy of the parameter sets.
    for (const std::string_view unit : *units) {
        deliver(std::string(unit), static_cast<std::uint64_t>(sample.timestamp), sample.isKeyFrame, sps_,
                pps_);
    }
}

}  // namespace kx
