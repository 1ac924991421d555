// Owning pointers for FFmpeg's objects, so that every path out of the mixer's code frees what it made.
// Any thread; each object belongs to the thread that made it unless it is handed over whole.
#pragma once

#include <memory>
#include <stop_token>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace standins {

template <typename Type, auto release>
struct Releaser {
    void operator()(Type* object) const { release(&object); }
};

inline void closeInput(AVFormatContext** context) {
    avformat_close_input(context);
}

inline void closeOutput(AVFormatContext** context) {
    if (*context && (*context)->pb) {
        avio_closep(&(*context)->pb);
    }
    avformat_free_context(*context);
}

using InputPtr = std::unique_ptr<AVFormatContext, Releaser<AVFormatContext, closeInput>>;
using OutputPtr = std::unique_ptr<AVFormatContext, Releaser<AVFormatContext, closeOutput>>;
using CodecPtr = std::unique_ptr<AVCodecContext, Releaser<AVCodecContext, avcodec_free_context>>;
using FramePtr = std::unique_ptr<AVFrame, Releaser<AVFrame, av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, Releaser<AVPacket, av_packet_free>>;
using ResamplerPtr = std::unique_ptr<SwrContext, Releaser<SwrContext, swr_free>>;

struct ScalerRelease {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using ScalerPtr = std::unique_ptr<SwsContext, ScalerRelease>;

/// A decoded picture that several threads may read, none write.
using SharedPicture = std::shared_ptr<const AVFrame>;

inline SharedPicture share(FramePtr frame) {
    return {frame.release(), [](const AVFrame* picture) {
                AVFrame* owned = const_cast<AVFrame*>(picture);
                av_frame_free(&owned);
            }};
}

/// For FFmpeg's blocking calls: they give up once the owner's thread is asked to stop.
/// libav's words for an error code.
inline std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// An address without its last part, which names a stream: enough for a log.
inline std::string withoutStreamName(const std::string& url) {
    return url.substr(0, url.rfind('/') + 1) + "...";
}

inline int stopRequested(void* token) {
    return static_cast<const std::stop_token*>(token)->stop_requested() ? 1 : 0;
}

}  // namespace standins
