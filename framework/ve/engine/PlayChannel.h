// One of the engine's play channels: a decoder and a renderer, and the stream that feeds them for now.
// The control thread calls it, but for MixSound (the play-out thread) and soundLevel (any).
#pragma once

#include <memory>
#include <mutex>

#include "framework/ve/engine/streams/PlayedStream.h"
#include "framework/ve/modules/codecs/VideoDecProxy.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"

namespace AVE {

class PlayChannel {
public:
    explicit PlayChannel(std::unique_ptr<CVideoRnd> renderer);

    CVideoRnd& renderer() { return *renderer_; }
    CVideoDecProxy& decoder() { return decoder_; }

    /// Replaces the stream that is playing.
    void Play(MediaUrl url, std::string ip, PlayedStream::Events events);
    void Stop();

    void MixSound(std::span<std::int16_t> mix);
    float soundLevel() const;
    /// All 0 while nothing plays.
    PlayoutStatus status() const;

private:
    std::unique_ptr<PlayedStream> replace(std::unique_ptr<PlayedStream> stream);

    const std::unique_ptr<CVideoRnd> renderer_;
    CVideoDecProxy decoder_;
    mutable std::mutex mutex_;
    std::unique_ptr<PlayedStream> stream_;
};

}  // namespace AVE
