/*
 * Drives a compression session whose output is repacked and delivered on a separate thread. After
 * SetFormat, the producer repeats GetEncodeBuffer, drawing and Encode; the session answers through
 * OnCompressed, which queues the frame on thread_. pending_ links the two ends: it counts frames
 * waiting for delivery, and Encode drops input while it is too high. failed_ is set on the
 * session's thread and is not cleared, so an encoder that has failed keeps returning -1.
 */
#include "framework/ve/modules/codecs/VideoEncIOS.h"

#include "framework/ve/engine/base/AppLifeCycleObserver.h"
#include "framework/ve/engine/base/Log.h"
#include "platform/codec/NalUnits.h"

namespace AVE {
namespace {

using platform::CodecStatus;

constexpr int maxPendingFrames = 4;
constexpr int toleratedErrorsInARow = 5;
constexpr int keyFrameIntervalSeconds = 2;
/// The session may send the bitrate in any second, and no more.
constexpr auto dataRateLimitWindow = std::chrono::seconds(1);
constexpr int bitsPerByte = 8;

}  // namespace

CVideoEncIOS::CVideoEncIOS() {
    CLog::RT("[INFO] venc -- CVideoEncIOS::CVideoEncIOS [%p]\n", this);
}

CVideoEncIOS::~CVideoEncIOS() {
    // The session's callbacks post to thread_, so the session has to go before the thread is
    // closed.
    session_.reset();
    thread_.Close();
    CLog::RT("[INFO] venc -- CVideoEncIOS::~CVideoEncIOS [%p]\n", this);
}

int CVideoEncIOS::SetFormat(const VideoFormat& input, platform::Size output, bool annexB) {
    // The old session goes first, since its callbacks read annexB_ through withPrefix.
    session_.reset();
    annexB_ = annexB;
    // An input codec without a pixel format keeps the previous one, which is BGRA at first.
    pixelFormat_ = pixelFormatOf(input.codec).value_or(pixelFormat_);
    inputSize_ = {input.width, input.height};
    outputSize_ = output;
    // The lent buffer has the old size and format and must not be lent again.
    lent_ = {};
    return ResetCompressionSession();
}

int CVideoEncIOS::ResetCompressionSession() {
    session_.reset();
    auto created =
        platform::H264Encoder::create(outputSize_, std::bind_front(&CVideoEncIOS::OnCompressed, this));
    session_ = std::move(created.session);
    if (!session_) {
        CLog::RT("[ERROR] venc -- VTCompressionSessionCreate failed:%d\n", created.status);
        return -1;
    }
    if (const CodecStatus status = session_->setProfile(platform::H264Profile::baseline);
        status != CodecStatus::ok) {
        CLog::RT("[ERROR] venc -- ConfigureCompressionSession failed:%d\n", status);
        // Other errors leave the session in use without the requested profile. After a malfunction
        // session_ is null, so SetConfig below only stores its values and the prepare step reports
        // invalidSession.
        if (status == CodecStatus::encoderMalfunction) {
            session_.reset();
        }
    }
    SetConfig(bitsPerSecond_, frameRate_);
    if (const CodecStatus status = session_ ? session_->prepare() : CodecStatus::invalidSession;
        status != CodecStatus::ok) {
        CLog::RT("[ERROR] venc -- VTCompressionSessionPrepareToEncodeFrames failed:%d\n", status);
        return -1;
    }
    return 0;
}

int CVideoEncIOS::SetConfig(int bitsPerSecond, int frameRate) {
    bitsPerSecond_ = bitsPerSecond;
    frameRate_ = frameRate;
    // The stored values reach the next session, because ResetCompressionSession calls this method
    // with them.
    if (!session_) {
        return 0;
    }
    CLog::DBG("[DEBUG] venc -- SetConfig\n");
    // With the initial 400,000 bits per second and 15 frames per second, this asks for a key frame
    // at least every 30 frames and at most 50,000 bytes in one second.
    const CodecStatus status = session_->setRate({.bitsPerSecond = bitsPerSecond,
                                                  .frameRate = frameRate,
                                                  .keyFrameInterval = keyFrameIntervalSeconds * frameRate,
                                                  .dataRateLimit = {.bytes = bitsPerSecond / bitsPerByte,
                                                                    .window = dataRateLimitWindow,
                                                                    .timeStampUnit = Ticks(1)}});
    if (status != CodecStatus::ok) {
        CLog::RT("[ERROR] venc -- SetConfig failed:%d\n", status);
    }
    return static_cast<int>(status);
}

int CVideoEncIOS::GetEncodeBuffer(CMemDataBlock*& block) {
    if (!session_ || failed_) {
        return -1;
    }
    // This returns 0 without setting the block, so the caller must look at the pointer and not
    // only at the result.
    if (AppLifeCycleObserver::isInBackground()) {
        return 0;
    }
    // A buffer whose picture was dropped is lent again.
    lent_ = {.nativeHandle = lent_.nativeHandle ? lent_.nativeHandle
                                                : session_->createPixelBuffer(pixelFormat_, inputSize_)};
    // Pixel buffers come from the session, so a failure is answered once with a new session and a
    // second try.
    if (!lent_.nativeHandle) {
        CLog::RT("[INFO] venc -- get pixel buffer pool nil.\n");
        if (ResetCompressionSession() != 0) {
            return -1;
        }
        lent_.nativeHandle = session_->createPixelBuffer(pixelFormat_, inputSize_);
    }
    if (!lent_.nativeHandle) {
        CLog::RT("[ERROR] venc -- Failed to get pixel buffer pool.\n");
        return -1;
    }
    // The block belongs to the encoder, and the next call to GetEncodeBuffer overwrites it.
    block = &lent_;
    return 0;
}

int CVideoEncIOS::Encode(CMemDataBlock& block) {
    // The early returns of 0 leave the pixel buffer in the block, which is what lets
    // GetEncodeBuffer lend it again.
    if (block.timeStamp == 0) {
        return 0;
    }
    // With four frames undelivered the next picture is dropped. The drops are counted and logged
    // in one line once there is room.
    if (pending_ >= maxPendingFrames) {
        ++droppedWhileStuck_;
        return 0;
    }
    if (droppedWhileStuck_ > 0) {
        CLog::RT("[ERROR] venc -- network is stuck, jump %d\n", std::exchange(droppedWhileStuck_, 0));
    }
    if (!session_ || failed_) {
        return -1;
    }
    // Taking the handle out of the block keeps the producer from drawing over a picture that is
    // being encoded.
    const CodecStatus status = session_->encode(std::exchange(block.nativeHandle, nullptr), block.timeStamp);
    if (status == CodecStatus::frameDropped) {
        CLog::RT("[INFO] venc -- frame dropped \n");
    } else if (status != CodecStatus::ok) {
        CLog::RT("[ERROR] venc -- VTCompressionSessionEncodeFrame failed:%d\n", status);
        // From here GetEncodeBuffer and Encode return -1 until SetFormat creates another session.
        session_.reset();
        return -1;
    }
    return 0;
}

int CVideoEncIOS::Flush() {
    // Frames already queued skip the callback but still lower pending_. Nothing sets this flag
    // back, so no frame is delivered after a flush.
    delivering_ = false;
    session_.reset();
    return thread_.Run([this] {
        CLog::RT("[INFO] venc -- flush complete [%p]\n", this);
        return 0;
    });
}

void CVideoEncIOS::OnCompressed(CodecStatus status, const platform::H264Sample& sample) {
    if (status != CodecStatus::ok) {
        OnCompressionError(status);
        return;
    }
    errorsInARow_ = 0;
    EncodedFrame frame{.timeStamp = sample.timestamp};
    if (sample.isKeyFrame) {
        // Only key frames carry the parameter sets, in fields apart from the payload.
        frame = {EncodedFrame::Type::key, sample.timestamp, withPrefix(sample.sps), withPrefix(sample.pps)};
    }
    for (const std::string_view unit :
         platform::splitNalUnits(sample.data).value_or(std::vector<std::string_view>())) {
        frame.payload += withPrefix(unit);
    }
    // Counted before posting, so the task cannot lower the count first.
    ++pending_;
    thread_.RunAsync([this, frame = std::move(frame)]() mutable {
        if (delivering_ && callback_) {
            callback_(frame);
        }
        --pending_;
    });
}

void CVideoEncIOS::OnCompressionError(CodecStatus status) {
    if (status == CodecStatus::frameDropped) {
        CLog::RT("[INFO] venc -- frame dropped\n");
        return;
    }
    const bool isFatal = status == CodecStatus::encoderMalfunction;
    // The first five errors in a row are logged and tolerated; the sixth sets failed_ without a
    // log line. A malfunction sets it at once and does not touch the counter.
    const bool isTolerated = !isFatal && ++errorsInARow_ <= toleratedErrorsInARow;
    if (isFatal || isTolerated) {
        CLog::RT("[ERROR] venc -- encoding failed:%d\n", status);
    }
    if (!isTolerated) {
        failed_ = true;
    }
}

std::string CVideoEncIOS::withPrefix(std::string_view unit) const {
    std::string prefixed;
    platform::appendNalUnit(prefixed, unit);
    // The prefix that appendNalUnit wrote is kept, or overwritten with a start code for Annex B.
    return annexB_ ? prefixed.replace(0, EncodedFrame::prefixBytes, {0, 0, 0, 1}) : prefixed;
}

}  // namespace AVE
