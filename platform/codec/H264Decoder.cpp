/*
 * Decodes H.264 on the session's own queue and hands each picture to the handler in the requested
 * pixel format. decode() checks and rewrites the access unit on the caller's thread, so broken
 * lengths are answered at once. The codec itself runs in the queued job, whose failures reach only
 * the handler.
 */
#include "platform/codec/H264Decoder.h"

#include <utility>

#include "platform/codec/NalUnits.h"
#include "platform/media/Ffmpeg.h"
#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

constexpr std::size_t minSpsBytes = 5;
constexpr std::size_t minPpsBytes = 2;
// Limits the area, not the sides: 8192 by 2048 counts the same as 4096 by 4096.
constexpr std::int64_t maxPixels = 4096 * 4096;
// The explicit length is needed, as the text starts with a zero byte and would otherwise count as
// empty.
constexpr std::string_view startCode{"\0\0\0\1", 4};

// Turns bare units into a byte stream: units of 10 and 20 bytes become 4 + 10 + 4 + 20 = 38 bytes.
std::string withStartCodes(const std::vector<std::string_view>& units) {
    std::string stream;
    for (const std::string_view unit : units) {
        stream.append(startCode).append(unit);
    }
    return stream;
}

}  // namespace

struct H264Decoder::Codec {
    void decode(std::string_view stream, std::int64_t timestamp) {
        const ffmpeg::Packet packet = ffmpeg::makePacket(stream);
        // The codec carries this value over to the frame, where deliver() reads it back. A picture
        // may come out during a later call, so the current call's timestamp would not do.
        packet->pts = timestamp;
        if (avcodec_send_packet(context.get(), packet.get()) < 0) {
            handler(CodecStatus::badData, nullptr, timestamp);
        }
        while (ffmpeg::Frame frame = ffmpeg::receiveFrame(*context)) {
            deliver(std::move(frame));
        }
    }

    void deliver(ffmpeg::Frame frame) {
        const std::int64_t timestamp = frame->pts;
        if (const auto status = takeInjectedStatus(CodecStep::decoderOutput); status != CodecStatus::ok) {
            handler(status, nullptr, timestamp);
        } else if (const PixelBufferPtr picture = converter.convert(std::move(frame))) {
            handler(CodecStatus::ok, converted(picture, output, picture->size(), pool), timestamp);
        } else {
            handler(CodecStatus::decoderMalfunction, nullptr, timestamp);
        }
    }

    PixelFormat output;
    Handler handler;
    ffmpeg::CodecContext context = ffmpeg::makeContext(avcodec_find_decoder(AV_CODEC_ID_H264));
    ffmpeg::PictureConverter converter;
    PixelBufferPool pool;
};

CodecStatus H264Decoder::checkParameterSets(std::string_view sps, std::string_view pps) {
    if (const auto status = takeInjectedStatus(CodecStep::decoderParameterSets); status != CodecStatus::ok) {
        return status;
    }
    const bool sound = nalType(sps) == NalType::sps && sps.size() >= minSpsBytes &&
                       nalType(pps) == NalType::pps && pps.size() >= minPpsBytes;
    return sound ? CodecStatus::ok : CodecStatus::badParameter;
}

Created<H264Decoder> H264Decoder::create(std::string_view sps, std::string_view pps, PixelFormat output,
                                         Handler handler) {
    // Both statuses are taken before the loop starts, so an injected parameter-set status is used
    // up even if the creation status is the one returned.
    for (const auto status : {takeInjectedStatus(CodecStep::decoderCreate), checkParameterSets(sps, pps)}) {
        if (status != CodecStatus::ok) {
            return {nullptr, status};
        }
    }
    auto codec = std::make_unique<Codec>(Codec{output, std::move(handler)});
    if (!codec->context) {
        return {nullptr, CodecStatus::decoderMalfunction};
    }
    codec->context->max_pixels = maxPixels;
    // Has to come before avcodec_open2(), which reads the parameter sets from the extradata.
    ffmpeg::setExtraData(*codec->context, withStartCodes({sps, pps}));
    if (avcodec_open2(codec->context.get(), nullptr, nullptr) < 0) {
        return {nullptr, CodecStatus::badData};
    }
    return {std::unique_ptr<H264Decoder>(new H264Decoder(std::move(codec)))};
}

H264Decoder::H264Decoder(std::unique_ptr<Codec> codec) : codec_(std::move(codec)) {}

// Defined here, where Codec is complete. Members go in reverse order, so the queue is destroyed
// before the codec that its jobs use.
H264Decoder::~H264Decoder() = default;

CodecStatus H264Decoder::decode(std::string_view accessUnit, std::int64_t timestamp) {
    if (const auto status = takeInjectedStatus(CodecStep::decoderSubmit); status != CodecStatus::ok) {
        return status;
    }
    const auto units = splitNalUnits(accessUnit);
    if (!units || units->empty()) {
        return CodecStatus::badData;
    }
    // The job owns its copy of the bytes, since the caller's view may be gone by the time it runs.
    queue_.submit([this, stream = withStartCodes(*units), timestamp] { codec_->decode(stream, timestamp); });
    return CodecStatus::ok;
}

void H264Decoder::completeFrames() {
    // The empty job runs after all those submitted earlier, so its end means that they are done.
    queue_.sync([] {});
}

}  // namespace platform
