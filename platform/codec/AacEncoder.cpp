#include "platform/codec/AacEncoder.h"

#include <utility>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/media/Ffmpeg.h"
#include "platform/media/PacedThread.h"

namespace platform {
namespace {

// What follows only says that the stream has no extensions.
constexpr std::size_t configBytes = 2;
constexpr float fullScale = 32768;

}  // namespace

struct AacEncoder::Codec {
    static std::unique_ptr<Codec> open(AudioFormat format, int bitsPerSecond) {
        auto codec = std::make_unique<Codec>();
        AVCodecContext* const context = codec->context.get();
        if (!context || !format.isValid()) {
            return nullptr;
        }
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = format.sampleRate;
        // Packet times then count frames, which is how they are matched to the sound given.
        context->time_base = {1, format.sampleRate};
        context->bit_rate = bitsPerSecond;
        av_channel_layout_default(&context->ch_layout, format.channels);
        // Keeps the encoder's name out of the stream.
        context->flags |= AV_CODEC_FLAG_BITEXACT;
        // Encoding runs on the microphone's thread, which the default search can hold up for many blocks.
        av_opt_set(context->priv_data, "aac_coder", "fast", 0);
        return avcodec_open2(context, nullptr, nullptr) < 0 ? nullptr : std::move(codec);
    }

    bool send(std::span<const std::int16_t> samples, std::int64_t firstFrame) {
        const ffmpeg::Frame frame(av_frame_alloc());
        frame->format = context->sample_fmt;
        frame->nb_samples = framesPerPacket;
        frame->pts = firstFrame;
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
        return avcodec_send_frame(context.get(), frame.get()) >= 0;
    }

    /// Each packet's time is the frame of the sound that it decodes to.
    template <typename Take>
    void receive(Take take) {
        const ffmpeg::Packet packet(av_packet_alloc());
        while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
            take(ffmpeg::bytesOf(packet->data, packet->size), packet->pts);
            av_packet_unref(packet.get());
        }
    }

    ffmpeg::CodecContext context = ffmpeg::makeContext(avcodec_find_encoder_by_name("aac"));
    std::int64_t framesEncoded = 0;
};

Created<AacEncoder> AacEncoder::create(AudioFormat format, int bitsPerSecond) {
    if (const auto status = takeInjectedStatus(CodecStep::aacCreate); status != CodecStatus::ok) {
        return {nullptr, status};
    }
    auto codec = Codec::open(format, bitsPerSecond);
    if (!codec) {
        return {nullptr, CodecStatus::badParameter};
    }
    return {std::unique_ptr<AacEncoder>(new AacEncoder(std::move(codec), format, bitsPerSecond))};
}

AacEncoder::AacEncoder(std::unique_ptr<Codec> codec, AudioFormat format, int bitsPerSecond)
    : codec_(std::move(codec)), format_(format), bitsPerSecond_(bitsPerSecond) {}

AacEncoder::~AacEncoder() = default;

std::string AacEncoder::audioSpecificConfig() const {
    const AVCodecContext& context = *codec_->context;
    return std::string(ffmpeg::bytesOf(context.extradata, context.extradata_size).substr(0, configBytes));
}

std::vector<AacEncoder::Packet> AacEncoder::encode(std::span<const std::int16_t> samples,
                                                   MediaClock::duration time) {
    std::vector<Packet> packets;
    if (!codec_) {
        return packets;
    }
    if (gathered_.empty()) {
        gatheredTime_ = time;
    }
    gathered_.insert(gathered_.end(), samples.begin(), samples.end());
    const std::size_t packetSamples = framesPerPacket * format_.channels;
    std::span<const std::int16_t> rest = gathered_;
    for (; rest.size() >= packetSamples; rest = rest.subspan(packetSamples)) {
        encodeGathered(rest.first(packetSamples), packets);
    }
    gathered_.erase(gathered_.begin(), gathered_.end() - std::ssize(rest));
    return packets;
}

std::vector<AacEncoder::Packet> AacEncoder::drain() {
    std::vector<Packet> packets;
    if (!codec_) {
        return packets;
    }
    if (!gathered_.empty()) {
        gathered_.resize(framesPerPacket * format_.channels);
        encodeGathered(gathered_, packets);
        gathered_.clear();
    }
    if (avcodec_send_frame(codec_->context.get(), nullptr) >= 0) {
        take(packets);
    }
    // A codec that has given its last packet takes no more sound.
    codec_ = Codec::open(format_, bitsPerSecond_);
    blocks_.clear();
    return packets;
}

void AacEncoder::encodeGathered(std::span<const std::int16_t> block, std::vector<Packet>& packets) {
    // A refused block still takes its place on both time lines, so that the next keeps its own time.
    const std::int64_t firstFrame =
        std::exchange(codec_->framesEncoded, codec_->framesEncoded + framesPerPacket);
    const MediaClock::duration time = gatheredTime_;
    gatheredTime_ += durationOf(framesPerPacket, format_.sampleRate);
    if (codec_->send(block, firstFrame)) {
        blocks_.push_back({firstFrame, time});
        take(packets);
    }
}

void AacEncoder::take(std::vector<Packet>& packets) {
    codec_->receive([&](std::string_view data, std::int64_t frame) {
        packets.push_back({std::string(data), timeOf(frame)});
    });
}

MediaClock::duration AacEncoder::timeOf(std::int64_t frame) {
    while (blocks_.size() > 1 && blocks_[1].firstFrame <= frame) {
        blocks_.pop_front();
    }
    // The lead-in lies before the first block, and each block was recorded without a break.
    const Block& block = blocks_.front();
    return block.time + durationOf(frame - block.firstFrame, format_.sampleRate);
}

}  // namespace platform
