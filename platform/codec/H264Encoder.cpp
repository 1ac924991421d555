#include "platform/codec/H264Encoder.h"

#include <algorithm>
#include <deque>
#include <utility>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/codec/NalUnits.h"
#include "platform/media/Ffmpeg.h"
#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

constexpr int maxSidePixels = 4096;
constexpr std::int64_t minBitsPerSecond = 10'000;
constexpr std::int64_t maxBitsPerSecond = 200'000'000;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr int bitsPerByte = 8;
constexpr std::int64_t nalLengthBytes = 4;
/// Less buffer than this share of a ceiling would leave no room for a key frame.
constexpr double minBufferShareOfCeiling = 0.25;

// Key frames are placed by us alone, so that their interval can change while the session runs.
constexpr const char* x264Parameters = "annexb=0:repeat-headers=1:keyint=infinite:scenecut=0";

/// A frame that shares the picture's memory.
ffmpeg::Frame frameOf(const PixelBufferPtr& picture) {
    ffmpeg::Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = picture->width();
    frame->height = picture->height();
    for (int plane = 0; plane < picture->planeCount(); ++plane) {
        frame->data[plane] = picture->data(plane);
        frame->linesize[plane] = picture->stride(plane);
    }
    const auto release = [](void* owner, std::uint8_t*) { delete static_cast<PixelBufferPtr*>(owner); };
    frame->buf[0] = av_buffer_create(picture->data(), picture->byteCount(), release,
                                     new PixelBufferPtr(picture), AV_BUFFER_FLAG_READONLY);
    return frame;
}

/// Leaves out the SEI: it only names the encoder, and players reject it in a tag of its own.
void fillSample(const AVPacket& packet, H264Sample& sample) {
    const auto units = splitNalUnits(ffmpeg::bytesOf(packet.data, packet.size));
    for (const std::string_view unit : units.value_or(std::vector<std::string_view>())) {
        switch (nalType(unit)) {
        case NalType::sps: sample.sps = unit; break;
        case NalType::pps: sample.pps = unit; break;
        case NalType::idrSlice: sample.isKeyFrame = true; [[fallthrough]];
        case NalType::slice: appendNalUnit(sample.data, unit); break;
        default: break;
        }
    }
}

/// The share of its bytes that each picture adds to the stream.
std::int64_t bytesOf(const H264Sample& sample) {
    const auto prefixed = [](const std::string& unit) {
        return unit.empty() ? 0 : nalLengthBytes + std::ssize(unit);
    };
    return std::ssize(sample.data) + prefixed(sample.sps) + prefixed(sample.pps);
}

/// What x264 is to keep to: a bitrate and the buffer that its model of a decoder holds.
struct Vbv {
    double bitsPerSecond = 0;
    double bufferBits = 0;
};

/// In that model the pictures of a stretch take at most the buffer, plus what refills it from the first
/// picture to the last. So a ceiling is shared between the two: the whole bitrate if what it leaves is
/// buffer enough, else a lower rate.
Vbv vbvWithin(const H264Rate& rate) {
    const H264DataRateLimit& limit = rate.dataRateLimit;
    const double ceilingBits = static_cast<double>(bitsPerByte * limit.bytes);
    const std::int64_t picturesInWindow =
        (limit.window.count() * rate.frameRate + nanosecondsPerSecond - 1) / nanosecondsPerSecond;
    if (picturesInWindow <= 1) {
        // Each picture has a window to itself.
        return {std::min(static_cast<double>(rate.bitsPerSecond), ceilingBits * rate.frameRate), ceilingBits};
    }
    const double refillSeconds = static_cast<double>(picturesInWindow - 1) / rate.frameRate;
    const double bufferBits = ceilingBits - rate.bitsPerSecond * refillSeconds;
    const double minBufferBits = ceilingBits * minBufferShareOfCeiling;
    if (bufferBits >= minBufferBits) {
        return {static_cast<double>(rate.bitsPerSecond), bufferBits};
    }
    return {(ceilingBits - minBufferBits) / refillSeconds, minBufferBits};
}

/// The bytes of the pictures sent within the last window.
class SentWindow {
public:
    /// What was sent under another ceiling no longer counts.
    void setLimit(const H264DataRateLimit& limit) {
        if (limit != limit_) {
            limit_ = limit;
            clear();
        }
    }

    /// Whether a picture of `bytes` at `time` keeps the window that ends with it under the ceiling.
    bool fits(std::int64_t time, std::int64_t bytes) {
        if (limit_.bytes <= 0) {
            return true;
        }
        if (!sent_.empty() && time < sent_.back().time) {
            clear();  // A time stamp that goes back begins a new time line.
        }
        // Rounded up, so that two pictures a window apart are never taken for farther apart.
        const std::int64_t windowUnits =
            (limit_.window + limit_.timeStampUnit - std::chrono::nanoseconds(1)) / limit_.timeStampUnit;
        while (!sent_.empty() && sent_.front().time <= time - windowUnits) {
            totalBytes_ -= sent_.front().bytes;
            sent_.pop_front();
        }
        return totalBytes_ + bytes <= limit_.bytes;
    }

    void add(std::int64_t time, std::int64_t bytes) {
        if (limit_.bytes > 0) {
            sent_.push_back({time, bytes});
            totalBytes_ += bytes;
        }
    }

private:
    struct Sent {
        std::int64_t time;
        std::int64_t bytes;
    };

    void clear() {
        sent_.clear();
        totalBytes_ = 0;
    }

    H264DataRateLimit limit_;
    std::deque<Sent> sent_;
    std::int64_t totalBytes_ = 0;
};

}  // namespace

/// Once open, it is used on the session's thread only.
class H264Encoder::Codec {
public:
    explicit Codec(Size size) : size_(size) {}

    bool open(H264Profile profile, const H264Rate& rate) {
        context_ = ffmpeg::makeContext(avcodec_find_encoder_by_name("libx264"));
        if (!context_) {
            return false;
        }
        context_->width = size_.width;
        context_->height = size_.height;
        context_->pix_fmt = AV_PIX_FMT_YUV420P;
        context_->colorspace = AVCOL_SPC_SMPTE170M;
        context_->color_range = AVCOL_RANGE_MPEG;
        context_->framerate = {rate.frameRate, 1};
        context_->time_base = {1, rate.frameRate};
        // Further threads would cut the picture into slices or hold pictures back.
        context_->thread_count = 1;
        applyRate(rate);
        void* const options = context_->priv_data;
        av_opt_set(options, "preset", "veryfast", 0);
        av_opt_set(options, "tune", "zerolatency", 0);
        av_opt_set(options, "profile", profile == H264Profile::main ? "main" : "baseline", 0);
        if (profile == H264Profile::baselineLevel41) {
            av_opt_set(options, "level", "4.1", 0);
        }
        av_opt_set(options, "forced-idr", "1", 0);
        av_opt_set(options, "x264-params", x264Parameters, 0);
        return avcodec_open2(context_.get(), nullptr, nullptr) == 0;
    }

    /// Leaves the picture out unless the window has room for a picture of its share of the bitrate, which is
    /// what x264 makes of it while its buffer model matches the time stamps. If x264 makes it larger than the
    /// room, the picture is left out all the same, and as x264 keeps it for the next picture to refer to, a
    /// key frame follows.
    CodecStatus encode(const PixelBufferPtr& picture, const H264Rate& rate, bool forceKeyFrame,
                       H264Sample& sample) {
        applyRate(rate);
        const bool isKeyFrame = forceKeyFrame || keyFrameOwed_ ||
                                (rate.keyFrameInterval > 0 && sinceKeyFrame_ >= rate.keyFrameInterval);
        const std::int64_t pts = pictureCount_++;
        ++sinceKeyFrame_;
        if (!sent_.fits(sample.timestamp, pictureShareBytes_)) {
            keyFrameOwed_ = isKeyFrame;
            return CodecStatus::frameDropped;
        }
        const ffmpeg::Frame frame = frameOf(converted(picture, PixelFormat::i420, size_, pool_));
        frame->pts = pts;
        if (isKeyFrame) {
            frame->pict_type = AV_PICTURE_TYPE_I;
        }
        const ffmpeg::Packet packet(av_packet_alloc());
        if (avcodec_send_frame(context_.get(), frame.get()) < 0 ||
            avcodec_receive_packet(context_.get(), packet.get()) < 0) {
            return CodecStatus::encoderMalfunction;
        }
        fillSample(*packet, sample);
        const std::int64_t bytes = bytesOf(sample);
        if (!sent_.fits(sample.timestamp, bytes)) {
            keyFrameOwed_ = true;
            sample = {.timestamp = sample.timestamp};
            return CodecStatus::frameDropped;
        }
        sent_.add(sample.timestamp, bytes);
        if (sample.isKeyFrame) {
            keyFrameOwed_ = false;
            sinceKeyFrame_ = 1;
        }
        return CodecStatus::ok;
    }

private:
    // x264 changes its bitrate on the fly only if that is also its ceiling, and never its frame rate. So a
    // new frame rate becomes the bitrate that gives each picture the same share.
    void applyRate(const H264Rate& rate) {
        sent_.setLimit(rate.dataRateLimit);
        const auto perOpenedFrameRate = [&](double bitsPerSecond) {
            return std::clamp(
                av_rescale(static_cast<std::int64_t>(bitsPerSecond), context_->framerate.num, rate.frameRate),
                minBitsPerSecond, maxBitsPerSecond);
        };
        if (rate.dataRateLimit.bytes > 0) {
            const Vbv vbv = vbvWithin(rate);
            context_->bit_rate = perOpenedFrameRate(vbv.bitsPerSecond);
            context_->rc_buffer_size = static_cast<int>(vbv.bufferBits);
            pictureShareBytes_ = static_cast<std::int64_t>(vbv.bitsPerSecond / rate.frameRate / bitsPerByte);
        } else {
            context_->bit_rate = perOpenedFrameRate(rate.bitsPerSecond);
            context_->rc_buffer_size = static_cast<int>(context_->bit_rate / 2);
        }
        context_->rc_max_rate = context_->bit_rate;
    }

    const Size size_;
    ffmpeg::CodecContext context_;
    PixelBufferPool pool_;
    std::int64_t pictureCount_ = 0;
    std::int64_t sinceKeyFrame_ = 0;
    SentWindow sent_;
    std::int64_t pictureShareBytes_ = 0;
    /// A picture was left out after x264 had encoded it.
    bool keyFrameOwed_ = false;
};

Created<H264Encoder> H264Encoder::create(Size size, Handler handler) {
    if (const auto status = takeInjectedStatus(CodecStep::encoderCreate); status != CodecStatus::ok) {
        return {nullptr, status};
    }
    const Size even{size.width & ~1, size.height & ~1};
    if (even.isEmpty() || std::max(even.width, even.height) > maxSidePixels) {
        return {nullptr, CodecStatus::badParameter};
    }
    return {std::unique_ptr<H264Encoder>(new H264Encoder(even, std::move(handler)))};
}

H264Encoder::H264Encoder(Size size, Handler handler)
    : handler_(std::move(handler)), codec_(std::make_unique<Codec>(size)) {}

H264Encoder::~H264Encoder() = default;

CodecStatus H264Encoder::setProfile(H264Profile profile) {
    if (const auto status = takeInjectedStatus(CodecStep::encoderSetProfile); status != CodecStatus::ok) {
        return status;
    }
    if (prepared_) {
        return CodecStatus::badParameter;
    }
    profile_ = profile;
    return CodecStatus::ok;
}

CodecStatus H264Encoder::setRate(const H264Rate& rate) {
    if (const auto status = takeInjectedStatus(CodecStep::encoderSetRate); status != CodecStatus::ok) {
        return status;
    }
    const H264DataRateLimit& limit = rate.dataRateLimit;
    if (rate.bitsPerSecond <= 0 || rate.frameRate <= 0 ||
        (limit.bytes > 0 && (limit.window.count() <= 0 || limit.timeStampUnit.count() <= 0))) {
        return CodecStatus::badParameter;
    }
    rate_ = rate;
    return CodecStatus::ok;
}

CodecStatus H264Encoder::prepare() {
    if (prepared_) {
        return CodecStatus::ok;
    }
    if (const auto status = takeInjectedStatus(CodecStep::encoderPrepare); status != CodecStatus::ok) {
        return status;
    }
    prepared_ = codec_->open(profile_, rate_);
    return prepared_ ? CodecStatus::ok : CodecStatus::encoderMalfunction;
}

PixelBufferPtr H264Encoder::createPixelBuffer(PixelFormat format, Size size) {
    if (takeInjectedStatus(CodecStep::encoderPixelBuffer) != CodecStatus::ok) {
        return nullptr;
    }
    return pool_.acquire(format, size);
}

CodecStatus H264Encoder::encode(PixelBufferPtr picture, std::int64_t timestamp, bool forceKeyFrame) {
    if (const auto status = takeInjectedStatus(CodecStep::encoderSubmit); status != CodecStatus::ok) {
        return status;
    }
    if (const auto status = picture ? prepare() : CodecStatus::badParameter; status != CodecStatus::ok) {
        return status;
    }
    queue_.submit([this, picture = std::move(picture), rate = rate_, timestamp, forceKeyFrame] {
        H264Sample sample{.timestamp = timestamp};
        CodecStatus status = takeInjectedStatus(CodecStep::encoderOutput);
        if (status == CodecStatus::ok) {
            status = codec_->encode(picture, rate, forceKeyFrame, sample);
        }
        handler_(status, sample);
    });
    return CodecStatus::ok;
}

void H264Encoder::completeFrames() {
    queue_.sync([] {});
}

}  // namespace platform
