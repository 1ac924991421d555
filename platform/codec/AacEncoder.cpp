#include "platform/codec/AacEncoder.h"

#include <utility>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/media/Ffmpeg.h"

namespace platform {
namespace {

// What follows only says that the stream has no extensions.
constexpr std::size_t configBytes = 2;
constexpr float fullScale = 32768;

}  // namespace

struct AacEncoder::Codec {
    bool encode(std::span<const std::int16_t> samples, std::vector<std::string>& packets) {
        const ffmpeg::Frame frame(av_frame_alloc());
        frame->format = context->sample_fmt;
        frame->nb_samples = framesPerPacket;
        frame->pts = std::exchange(framesEncoded, framesEncoded + framesPerPacket);
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        if (takeInjectedStatus(CodecStep::aacEncode) != CodecStatus::ok ||
            av_frame_get_buffer(frame.get(), 0) < 0) {
            return false;
        }
        const int channels = context->ch_layout.nb_channels;
        for (int channel = 0; channel < channels; ++channel) {
            auto* const plane = reinterpret_cast<float*>(frame->extended_data[channel]);
            for (int index = 0; index < framesPerPacket; ++index) {
                plane[index] = samples[index * channels + channel] / fullScale;
            }
        }
        if (avcodec_send_frame(context.get(), frame.get()) < 0) {
            return false;
        }
        const ffmpeg::Packet packet(av_packet_alloc());
        while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
            packets.emplace_back(ffmpeg::bytesOf(packet->data, packet->size));
        }
        return true;
    }

    ffmpeg::CodecContext context = ffmpeg::makeContext(avcodec_find_encoder_by_name("aac"));
    std::int64_t framesEncoded = 0;
};

Created<AacEncoder> AacEncoder::create(AudioFormat format, int bitsPerSecond) {
    if (const auto status = takeInjectedStatus(CodecStep::aacCreate); status != CodecStatus::ok) {
        return {nullptr, status};
    }
    auto codec = std::make_unique<Codec>();
    AVCodecContext* const context = codec->context.get();
    if (!context || !format.isValid()) {
        return {nullptr, CodecStatus::badParameter};
    }
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = format.sampleRate;
    context->bit_rate = bitsPerSecond;
    av_channel_layout_default(&context->ch_layout, format.channels);
    // Keeps the encoder's name out of the stream.
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    // Encoding runs on the microphone's thread, which the default search can hold up for many blocks.
    av_opt_set(context->priv_data, "aac_coder", "fast", 0);
    if (avcodec_open2(context, nullptr, nullptr) < 0) {
        return {nullptr, CodecStatus::badParameter};
    }
    return {std::unique_ptr<AacEncoder>(new AacEncoder(std::move(codec)))};
}

AacEncoder::AacEncoder(std::unique_ptr<Codec> codec) : codec_(std::move(codec)) {}

AacEncoder::~AacEncoder() = default;

std::string AacEncoder::audioSpecificConfig() const {
    const AVCodecContext& context = *codec_->context;
    return std::string(ffmpeg::bytesOf(context.extradata, context.extradata_size).substr(0, configBytes));
}

std::optional<std::vector<std::string>> AacEncoder::encode(std::span<const std::int16_t> samples) {
    gathered_.insert(gathered_.end(), samples.begin(), samples.end());
    const std::size_t packetSamples = framesPerPacket * codec_->context->ch_layout.nb_channels;
    std::vector<std::string> packets;
    bool sound = true;
    std::span<const std::int16_t> rest = gathered_;
    for (; rest.size() >= packetSamples; rest = rest.subspan(packetSamples)) {
        sound &= codec_->encode(rest.first(packetSamples), packets);
    }
    gathered_.erase(gathered_.begin(), gathered_.end() - std::ssize(rest));
    return sound ? std::optional(std::move(packets)) : std::nullopt;
}

}  // namespace platform
