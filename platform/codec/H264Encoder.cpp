#include "platform/codec/H264Encoder.h"

#include <algorithm>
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

    CodecStatus encode(const PixelBufferPtr& picture, const H264Rate& rate, bool forceKeyFrame,
                       H264Sample& sample) {
        applyRate(rate);
        const ffmpeg::Frame frame = frameOf(converted(picture, PixelFormat::i420, size_, pool_));
        frame->pts = pictureCount_++;
        if (forceKeyFrame || (rate.keyFrameInterval > 0 && sinceKeyFrame_ >= rate.keyFrameInterval)) {
            frame->pict_type = AV_PICTURE_TYPE_I;
        }
        const ffmpeg::Packet packet(av_packet_alloc());
        if (avcodec_send_frame(context_.get(), frame.get()) < 0 ||
            avcodec_receive_packet(context_.get(), packet.get()) < 0) {
            return CodecStatus::encoderMalfunction;
        }
        fillSample(*packet, sample);
        sinceKeyFrame_ = sample.isKeyFrame ? 1 : sinceKeyFrame_ + 1;
        return CodecStatus::ok;
    }

private:
    // x264 changes its bitrate on the fly only if that is also its ceiling, and never its frame rate. So a
    // new frame rate becomes the bitrate that gives each picture the same share.
    void applyRate(const H264Rate& rate) {
        const std::int64_t bits =
            std::clamp(av_rescale(rate.bitsPerSecond, context_->framerate.num, rate.frameRate),
                       minBitsPerSecond, maxBitsPerSecond);
        context_->bit_rate = bits;
        context_->rc_max_rate = bits;
        // Half a second of buffer keeps every second below one and a half times the bitrate.
        context_->rc_buffer_size = static_cast<int>(bits / 2);
    }

    const Size size_;
    ffmpeg::CodecContext context_;
    PixelBufferPool pool_;
    std::int64_t pictureCount_ = 0;
    std::int64_t sinceKeyFrame_ = 0;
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
    if (rate.bitsPerSecond <= 0 || rate.frameRate <= 0) {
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
