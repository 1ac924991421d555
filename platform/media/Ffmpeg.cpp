/*
 * Wraps FFmpeg calls for decoding, picture conversion and resampling, so that callers get owned
 * handles and null instead of error codes. Decoded frames come from receiveFrame();
 * PictureConverter turns them into pixel buffers, and SoundConverter appends their sound as
 * interleaved 16-bit samples. Both converters keep their FFmpeg context between calls and replace
 * it when the input changes, so a steady stream pays for the setup once.
 */
#include "platform/media/Ffmpeg.h"

#include <algorithm>
#include <mutex>

namespace platform::ffmpeg {
namespace {

// 1.0 in the 16.16 fixed point that swscale takes for contrast and saturation.
constexpr int unityFixedPoint = 1 << 16;

struct ChannelLayout : AVChannelLayout {
    explicit ChannelLayout(int channels) : AVChannelLayout{} { av_channel_layout_default(this, channels); }
};

}  // namespace

void silenceLog() {
    static std::once_flag once;
    // The log level is global to the process, so this also silences FFmpeg for code elsewhere in
    // it.
    std::call_once(once, av_log_set_level, AV_LOG_QUIET);
}

std::string errorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

CodecContext makeContext(const AVCodec* codec) {
    silenceLog();
    return CodecContext(codec ? avcodec_alloc_context3(codec) : nullptr);
}

Packet makePacket(std::string_view bytes) {
    Packet packet(av_packet_alloc());
    if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) == 0) {
        std::ranges::copy(bytes, packet->data);
    }
    return packet;
}

void setExtraData(AVCodecContext& context, std::string_view bytes) {
    // The context frees its extradata with FFmpeg's own allocator, so the memory must come from
    // there. Zeroed padding keeps bitstream readers from finding stray data past the end.
    context.extradata = static_cast<std::uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    context.extradata_size = static_cast<int>(bytes.size());
    std::ranges::copy(bytes, context.extradata);
}

Frame receiveFrame(AVCodecContext& decoder) {
    Frame frame(av_frame_alloc());
    // Null covers a decoder that wants more input, the end of the stream and a decoding error
    // alike.
    return avcodec_receive_frame(&decoder, frame.get()) == 0 ? std::move(frame) : nullptr;
}

PixelBufferPtr PictureConverter::convert(Frame frame) {
    const Size size{frame->width, frame->height};
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    // A frame that states no colour matrix passes this test too and is taken as BT.601.
    if (format == AV_PIX_FMT_YUV420P && !fullRange && frame->colorspace != AVCOL_SPC_BT709) {
        PixelBuffer::Planes planes;
        for (std::size_t plane = 0; plane < planes.size(); ++plane) {
            planes[plane] = {frame->data[plane], frame->linesize[plane]};
        }
        // The frame becomes the buffer's owner, so its planes stay valid until the last reference
        // to the picture goes.
        return PixelBuffer::wrap(PixelFormat::i420, size, planes, std::move(frame));
    }

    // sws_getCachedContext returns the old context if the parameters still match, and otherwise
    // frees it and makes another. Ownership is therefore released first; keeping it would free the
    // old context twice.
    scaler_.reset(sws_getCachedContext(scaler_.release(), size.width, size.height, format, size.width,
                                       size.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr));
    PixelBufferPtr picture = pool_.acquire(PixelFormat::bgra, size);
    if (!scaler_ || !picture) {
        return nullptr;
    }
    const int* matrix = sws_getCoefficients(frame->colorspace);
    // The source range follows the frame, while the 1 asks for full-range output. Brightness stays
    // at 0, contrast and saturation at unity.
    sws_setColorspaceDetails(scaler_.get(), matrix, fullRange, matrix, 1, 0, unityFixedPoint,
                             unityFixedPoint);
    std::uint8_t* const planes[4] = {picture->data()};
    const int strides[4] = {picture->stride()};
    sws_scale(scaler_.get(), frame->data, frame->linesize, 0, size.height, planes, strides);
    return picture;
}

std::shared_ptr<SwrContext> makeResampler(AVSampleFormat sampleFormat, AudioFormat from, AudioFormat to) {
    silenceLog();
    if (!from.isValid() || !to.isValid()) {
        return nullptr;
    }
    ChannelLayout layoutIn(from.channels);
    ChannelLayout layoutOut(to.channels);
    SwrContext* created = nullptr;
    swr_alloc_set_opts2(&created, &layoutOut, AV_SAMPLE_FMT_S16, to.sampleRate, &layoutIn, sampleFormat,
                        from.sampleRate, 0, nullptr);
    UniqueHandle<SwrContext, swr_free> resampler(created);
    return resampler && swr_init(resampler.get()) >= 0 ? std::move(resampler) : nullptr;
}

void appendResampled(SwrContext& resampler, const std::uint8_t* const* planes, int frameCount,
                     int channelsOut, std::vector<std::int16_t>& samples) {
    const std::size_t before = samples.size();
    // An upper bound in samples per channel, including what the resampler still holds back. The
    // vector grows by room * channelsOut and is then cut to what was made: with room for 1000 and
    // 990 made in stereo, it grows by 2000 and ends 1980 longer.
    const int room = std::max(swr_get_out_samples(&resampler, frameCount), 0);
    samples.resize(before + static_cast<std::size_t>(room) * channelsOut);
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + before);
    const int made =
        swr_convert(&resampler, &out, room, const_cast<const std::uint8_t**>(planes), frameCount);
    samples.resize(before + static_cast<std::size_t>(std::max(made, 0)) * channelsOut);
}

void SoundConverter::append(const AVFrame& frame, AudioFormat format, std::vector<std::int16_t>& samples) {
    const AudioFormat from{frame.sample_rate, frame.ch_layout.nb_channels};
    if (frame.format != sampleFormat_ || from != from_ || format != to_) {
        // The formats are recorded even if no resampler can be made, so an unusable format is not
        // tried again on every frame; its sound is left out until something changes.
        sampleFormat_ = frame.format;
        from_ = from;
        to_ = format;
        resampler_ = makeResampler(static_cast<AVSampleFormat>(frame.format), from, format);
    }
    if (resampler_) {
        // Planar sound with more channels than the data array has entries is reachable in full
        // through extended_data alone.
        appendResampled(*resampler_, frame.extended_data, frame.nb_samples, format.channels, samples);
    }
}

}  // namespace platform::ffmpeg
