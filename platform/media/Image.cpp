/*
 * Decodes a picture in memory with FFmpeg, choosing the decoder by the leading bytes and not by a
 * file name. Unknown bytes find no decoder, which makes the context null and ends the decoding
 * early.
 */
#include "platform/media/Image.h"

#include "platform/media/Ffmpeg.h"
#include "platform/media/PixelConversion.h"
#include "platform/storage/Files.h"

namespace platform {
namespace {

constexpr std::int64_t maxPixels = 8192 * 8192;

AVCodecID codecOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) {
        return AV_CODEC_ID_PNG;
    }
    return bytes.starts_with("\xFF\xD8") ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_NONE;
}

}  // namespace

PixelBufferPtr decodeImage(std::string_view bytes) {
    const ffmpeg::CodecContext decoder = ffmpeg::makeContext(avcodec_find_decoder(codecOf(bytes)));
    if (!decoder) {
        return nullptr;
    }
    // Set before any data is sent, so that a small file claiming huge dimensions is refused
    // instead of having its frame allocated.
    decoder->max_pixels = maxPixels;
    if (avcodec_open2(decoder.get(), nullptr, nullptr) < 0 ||
        avcodec_send_packet(decoder.get(), ffmpeg::makePacket(bytes).get()) < 0) {
        return nullptr;
    }
    ffmpeg::Frame frame = ffmpeg::receiveFrame(*decoder);
    const PixelBufferPtr picture = frame ? ffmpeg::PictureConverter().convert(std::move(frame)) : nullptr;
    PixelBufferPool pool;
    // The converter may pass a frame on as I420, as with some JPEGs, so a second conversion
    // ensures BGRA.
    return picture ? converted(picture, PixelFormat::bgra, picture->size(), pool) : nullptr;
}

PixelBufferPtr loadImage(const std::filesystem::path& file) {
    const auto bytes = readFile(file);
    return bytes ? decodeImage(*bytes) : nullptr;
}

}  // namespace platform
