/*
 * Feeds AAC or Nellymoser packets to an FFmpeg codec and gathers the sound that comes out into one
 * block per call. The two factories differ only in how they fill in the codec context, and both do
 * so before open(), because avcodec_open2() reads those fields. After that, decode() sends one
 * packet and takes out whatever frames are ready.
 */
#include "platform/codec/AudioDecoder.h"

#include <utility>

#include "platform/media/Ffmpeg.h"

namespace platform {

struct AudioDecoder::Codec {
    explicit Codec(AVCodecID id) : context(ffmpeg::makeContext(avcodec_find_decoder(id))) {}

    ffmpeg::CodecContext context;
    ffmpeg::SoundConverter converter;
};

std::unique_ptr<AudioDecoder> AudioDecoder::forAac(std::string_view audioSpecificConfig) {
    auto codec = std::make_unique<Codec>(AV_CODEC_ID_AAC);
    if (!codec->context || audioSpecificConfig.empty()) {
        return nullptr;
    }
    ffmpeg::setExtraData(*codec->context, audioSpecificConfig);
    return open(std::move(codec));
}

std::unique_ptr<AudioDecoder> AudioDecoder::forNellymoser(int sampleRate) {
    auto codec = std::make_unique<Codec>(AV_CODEC_ID_NELLYMOSER);
    if (!codec->context || sampleRate <= 0) {
        return nullptr;
    }
    codec->context->sample_rate = sampleRate;
    av_channel_layout_default(&codec->context->ch_layout, 1);
    return open(std::move(codec));
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::unique_ptr<Codec> codec) {
    if (avcodec_open2(codec->context.get(), nullptr, nullptr) < 0) {
        return nullptr;
    }
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(codec)));
}

AudioDecoder::AudioDecoder(std::unique_ptr<Codec> codec) : codec_(std::move(codec)) {}

AudioDecoder::~AudioDecoder() = default;

std::optional<AudioBlock> AudioDecoder::decode(std::string_view packet) {
    // An empty packet would tell the codec that the stream has ended.
    if (packet.empty() || avcodec_send_packet(codec_->context.get(), ffmpeg::makePacket(packet).get()) < 0) {
        return std::nullopt;
    }
    std::optional<AudioBlock> block;
    // One packet may yield several frames or none. With none, the result is the same nullopt as
    // for a refused packet.
    while (const ffmpeg::Frame frame = ffmpeg::receiveFrame(*codec_->context)) {
        if (!block) {
            // The first frame settles the block's format, and later frames are appended under that
            // same format, so a block never mixes two.
            block = AudioBlock{{frame->sample_rate, frame->ch_layout.nb_channels}};
        }
        codec_->converter.append(*frame, block->format, block->samples);
    }
    return block;
}

}  // namespace platform
