// FFmpeg's headers, owners for its handles and conversions of its frames, for this library's own files.
#pragma once

#include <memory>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/core/UniqueHandle.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/SampleBuffer.h"

namespace platform::ffmpeg {

using CodecContext = UniqueHandle<AVCodecContext, avcodec_free_context>;
using Frame = UniqueHandle<AVFrame, av_frame_free>;
using Packet = UniqueHandle<AVPacket, av_packet_free>;

/// FFmpeg would write to the console what its callers report in their own words.
void silenceLog();

std::string errorText(int error);

/// Not yet opened; null if `codec` is.
CodecContext makeContext(const AVCodec* codec);

/// Each copies the bytes, with the padding that decoders read into.
Packet makePacket(std::string_view bytes);
void setExtraData(AVCodecContext& context, std::string_view bytes);

inline std::string_view bytesOf(const std::uint8_t* data, int size) {
    return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)};
}

/// The decoder's next frame, or null.
Frame receiveFrame(AVCodecContext& decoder);

/// One thread at a time.
class PictureConverter {
public:
    /// I420 frames in BT.601 video range are shared, not copied; all others become BGRA. Null on failure.
    PixelBufferPtr convert(Frame frame);

private:
    UniqueHandle<SwsContext, sws_freeContext> scaler_;
    PixelBufferPool pool_;
};

/// Converts to `to`; null if the formats are unusable.
std::shared_ptr<SwrContext> makeResampler(AVSampleFormat sampleFormat, AudioFormat from, AudioFormat to);

void appendResampled(SwrContext& resampler, const std::uint8_t* const* planes, int frameCount,
                     int channelsOut, std::vector<std::int16_t>& samples);

/// One thread at a time.
class SoundConverter {
public:
    /// Appends the frame's sound in `format`, and follows a stream that changes its own.
    void append(const AVFrame& frame, AudioFormat format, std::vector<std::int16_t>& samples);

private:
    std::shared_ptr<SwrContext> resampler_;
    int sampleFormat_ = AV_SAMPLE_FMT_NONE;
    AudioFormat from_;
    AudioFormat to_;
};

}  // namespace platform::ffmpeg
