// One play: its source, the decoding of its sound, its buffer, and the thread that releases its pictures
// to the decoder. The engine's play-out thread pulls the sound.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "framework/ve/engine/base/StreamConnector.h"
#include "framework/ve/engine/base/Timer.h"
#include "framework/ve/engine/streams/PlayoutBuffer.h"
#include "framework/ve/engine/transport/FlvTags.h"
#include "framework/ve/engine/transport/MediaSource.h"
#include "platform/codec/AudioDecoder.h"

namespace AVE {

class PlayedStream final : private MediaSource::Listener {
public:
    /// On the source's thread.
    struct Events {
        std::function<void()> playing;
        std::function<void()> broken;
        std::function<void(const std::string& url)> redirected;
        std::function<void()> streamBegan;
        std::function<void()> streamEnded;
    };

    PlayedStream(MediaUrl url, std::string ip, Events events, CStreamConnector decoder);
    /// Tells the decoder that the stream has ended.
    ~PlayedStream();

    /// Adds one block to `mix`.
    void MixSound(std::span<std::int16_t> mix);

    float soundLevel() const { return soundLevel_; }
    PlayoutStatus status() const { return buffer_.status(); }

private:
    void OnPlaying() override { events_.playing(); }
    void OnBroken() override { events_.broken(); }
    void OnRedirect(const std::string& url) override { events_.redirected(url); }
    void OnStreamBegin() override { events_.streamBegan(); }
    void OnStreamEnd() override { events_.streamEnded(); }
    void OnTag(const Message& tag) override;
    void OnSound(const platform::AudioBlock& sound, std::uint32_t timeMs) override;

    void decodeSound(const AudioTag& tag, std::uint32_t timeMs);
    void releaseVideo();

    const Events events_;
    const CStreamConnector decoder_;
    PlayoutBuffer buffer_;
    std::atomic<float> soundLevel_ = 0;

    // The source thread's.
    AvcUnpacker unpacker_;
    std::unique_ptr<platform::AudioDecoder> soundDecoder_;
    int decoderRate_ = 0;  ///< As its tags tell it: 0 for AAC.

    CTimer videoThread_;
    std::optional<MediaSource> source_;
};

}  // namespace AVE
