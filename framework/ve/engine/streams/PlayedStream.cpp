/*
 * Connects a media source to the play-out of its sound and pictures. Tags arrive on the source's
 * thread, where sound is decoded and pictures are unpacked before both enter the shared buffer.
 * From there a timer thread moves pictures on to the decoder, and the play-out thread mixes the
 * sound. Construction and destruction follow a fixed order, because the source and the timer call
 * into the other members.
 */
#include "framework/ve/engine/streams/PlayedStream.h"

namespace AVE {
namespace {

// One unit a step, so that a backlog does not overrun the decoder's short queue.
constexpr std::chrono::milliseconds videoReleaseInterval{10};

}  // namespace

PlayedStream::PlayedStream(MediaUrl url, std::string ip, Events events, CStreamConnector decoder)
    : events_(std::move(events)),
      decoder_(std::move(decoder)),
      videoThread_("vjitter", videoReleaseInterval, [this] { releaseVideo(); }) {
    decoder_.OnFormat(CStreamType({.codec = CodecId::h264AnnexB}));
    videoThread_.Start();
    // Started last, since its callbacks may use everything set up before it.
    source_.emplace(std::move(url), std::move(ip), static_cast<Listener&>(*this));
}

PlayedStream::~PlayedStream() {
    source_.reset();
    // Stop() waits for a running release, so no picture can follow the end-of-stream command.
    videoThread_.Stop();
    decoder_.OnCommand(CStreamCommand::endOfStream);
}

void PlayedStream::MixSound(std::span<std::int16_t> mix) {
    const Samples block = buffer_.pullSound();
    // Measured before mixing, so the level is that of this stream alone.
    soundLevel_ = AVE::soundLevel(block);
    mixInto(mix, block);
}

void PlayedStream::OnTag(const Message& tag) {
    if (tag.type == MessageType::video) {
        if (std::string unit = unpacker_.unpack(tag); !unit.empty()) {
            buffer_.pushVideo({std::move(unit), tag.timeMs, isKeyFrame(tag), platform::MediaClock::now()});
        }
    } else if (const auto sound = tag.type == MessageType::audio ? readAudioTag(tag.payload) : std::nullopt) {
        decodeSound(*sound, tag.timeMs);
    }
}

void PlayedStream::OnSound(const platform::AudioBlock& sound, std::uint32_t timeMs) {
    // This sound arrives decoded, so its PCM size stands in for the coded size: 960 samples count
    // as 1920 bytes.
    buffer_.pushSound(sound, sound.samples.size() * sizeof(std::int16_t), timeMs,
                      platform::MediaClock::now());
}

void PlayedStream::decodeSound(const AudioTag& tag, std::uint32_t timeMs) {
    // A configuration carries no sound; it only replaces the decoder for the frames that follow.
    if (tag.kind == AudioTag::Kind::aacConfig) {
        soundDecoder_ = platform::AudioDecoder::forAac(tag.data);
        decoderRate_ = tag.sampleRate;
        return;
    }
    if (tag.kind == AudioTag::Kind::nellymoser && tag.sampleRate != decoderRate_) {
        soundDecoder_ = platform::AudioDecoder::forNellymoser(tag.sampleRate);
        decoderRate_ = tag.sampleRate;
    }
    // Frames are dropped until a decoder matching their rate exists, such as AAC frames ahead of
    // their configuration.
    const bool decodable = soundDecoder_ && tag.sampleRate == decoderRate_ && !tag.data.empty();
    if (const auto sound = decodable ? soundDecoder_->decode(tag.data) : std::nullopt) {
        buffer_.pushSound(*sound, tag.data.size(), timeMs, platform::MediaClock::now());
    }
}

void PlayedStream::releaseVideo() {
    if (auto unit = buffer_.pullVideo(platform::MediaClock::now())) {
        const int flags = CMemDataBlock::videoFlag | (unit->isKeyFrame ? CMemDataBlock::keyFrameFlag : 0);
        // The block points into `unit`, which lives until OnBuffer returns. A time of 40 ms
        // becomes 400,000 ticks.
        auto block =
            CMemDataBlock::over(unit->data, Ticks(std::chrono::milliseconds{unit->timeMs}).count(), flags);
        decoder_.OnBuffer(block);
    }
}

}  // namespace AVE
