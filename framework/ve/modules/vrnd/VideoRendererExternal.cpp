/*
 * Passes BGRA pictures straight to the callback and converts other formats first. OnFormat makes
 * that choice by setting output_ and converted_, and OnBuffer follows it, so a format has to
 * arrive before its pictures.
 */
#include "framework/ve/modules/vrnd/VideoRendererExternal.h"

namespace AVE {

VideoRendererExternal::VideoRendererExternal(VideoDataCallback callback, int channel)
    : CVideoRnd("VideoRendererExternal"), callback_(std::move(callback)), channel_(channel) {}

CStreamConnector VideoRendererExternal::GetConnector(int) {
    return {.OnBuffer = {this, &VideoRendererExternal::OnBuffer},
            .OnFormat = {this, &VideoRendererExternal::OnFormat}};
}

void VideoRendererExternal::OnFormat(const CStreamType& type) {
    const VideoFormat& input = type.GetVideo();
    if (input.codec == CodecId::bgra) {
        converted_ = nullptr;
        output_ = input;
        return;
    }
    converted_ = platform::PixelBuffer::create(platform::PixelFormat::bgra, {input.width, input.height});
    // A failure leaves an empty format here, which makes OnBuffer drop the pictures until another
    // format arrives.
    output_ = converted_ && converter_->SetFormat(input, formatOf(*converted_)) == 0 ? formatOf(*converted_)
                                                                                     : VideoFormat();
}

void VideoRendererExternal::OnBuffer(CMemDataBlock& block) {
    if (output_.codec != CodecId::bgra ||
        (converted_ && converter_->Convert(block.planes, planesOf(*converted_)) != 0)) {
        return;
    }
    // The bytes belong to the block or to converted_, which the next picture overwrites, so the
    // callback has to copy what it wants to keep.
    const std::uint8_t* pixels = converted_ ? converted_->data() : block.planes[0];
    callback_({pixels, static_cast<std::size_t>(planeSizes(output_)[0])}, channel_, output_.width,
              output_.height, output_.strides);
}

}  // namespace AVE
