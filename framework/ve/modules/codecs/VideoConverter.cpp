/*
 * Prepares one conversion between two picture layouts and then applies it to picture after
 * picture. SetFormat chooses between a plain plane copy and a libswscale context, and keeps both
 * formats because Convert gets bare plane pointers and takes strides and sizes from them. A failed
 * SetFormat leaves neither path chosen, so Convert then writes nothing and returns 0.
 */
#include "framework/ve/modules/codecs/VideoConverter.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace AVE {
namespace {

AVPixelFormat ffmpegFormat(CodecId codec) {
    switch (codec) {
    case CodecId::rgb24: return AV_PIX_FMT_BGR24;
    case CodecId::rgba: return AV_PIX_FMT_RGBA;
    case CodecId::bgra: return AV_PIX_FMT_BGRA;
    case CodecId::argb: return AV_PIX_FMT_ARGB;
    case CodecId::yuy2: return AV_PIX_FMT_YUYV422;
    case CodecId::i420: return AV_PIX_FMT_YUV420P;
    case CodecId::nv12: return AV_PIX_FMT_NV12;
    case CodecId::nv21: return AV_PIX_FMT_NV21;
    default: return AV_PIX_FMT_NONE;
    }
}

}  // namespace

int CVideoConverter::SetFormat(const VideoFormat& source, const VideoFormat& destination) {
    *this = {};
    source_ = source;
    destination_ = destination;
    const AVPixelFormat from = ffmpegFormat(source.codec);
    const AVPixelFormat to = ffmpegFormat(destination.codec);
    if (from == AV_PIX_FMT_NONE || to == AV_PIX_FMT_NONE) {
        return -1;
    }
    // Strides are not compared, since av_image_copy takes one for each side: RGBA rows 640 pixels
    // wide can go from a stride of 2560 to one of 2688.
    copies_ = from == to && source.width == destination.width && source.height == destination.height;
    if (!copies_) {
        scaler_.reset(sws_getContext(source.width, source.height, from, destination.width, destination.height,
                                     to, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr),
                      sws_freeContext);
    }
    return copies_ || scaler_ ? 0 : -1;
}

int CVideoConverter::Convert(const Planes& source, const Planes& destination) {
    std::array<const std::uint8_t*, 4> from{source[0], source[1], source[2], source[3]};
    Planes to = destination;
    if (copies_) {
        av_image_copy(to.data(), destination_.strides.data(), from.data(), source_.strides.data(),
                      ffmpegFormat(source_.codec), source_.width, source_.height);
    } else if (scaler_) {
        // sws_scale returns the number of rows written, so only a positive result counts as
        // success.
        return sws_scale(scaler_.get(), from.data(), source_.strides.data(), 0, source_.height, to.data(),
                         destination_.strides.data()) > 0
                   ? 0
                   : -1;
    }
    return 0;
}

}  // namespace AVE
