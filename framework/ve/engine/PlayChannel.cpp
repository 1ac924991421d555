#include "framework/ve/engine/PlayChannel.h"

namespace AVE {

PlayChannel::PlayChannel(std::unique_ptr<CVideoRnd> renderer) : renderer_(std::move(renderer)) {
    decoder_.ConnectStream(0, renderer_->GetConnector(0));
}

void PlayChannel::Play(MediaUrl url, std::string ip, PlayedStream::Events events) {
    Stop();
    replace(std::make_unique<PlayedStream>(std::move(url), std::move(ip), std::move(events),
                                           decoder_.GetConnector(0)));
}

void PlayChannel::Stop() {
    replace(nullptr);
}

// The old stream is ended by the caller, outside the lock, so that the speaker does not wait for its threads.
std::unique_ptr<PlayedStream> PlayChannel::replace(std::unique_ptr<PlayedStream> stream) {
    const std::lock_guard lock(mutex_);
    return std::exchange(stream_, std::move(stream));
}

void PlayChannel::MixSound(std::span<std::int16_t> mix) {
    const std::lock_guard lock(mutex_);
    if (stream_) {
        stream_->MixSound(mix);
    }
}

float PlayChannel::soundLevel() const {
    const std::lock_guard lock(mutex_);
    return stream_ ? stream_->soundLevel() : 0;
}

PlayoutStatus PlayChannel::status() const {
    const std::lock_guard lock(mutex_);
    return stream_ ? stream_->status() : PlayoutStatus();
}

}  // namespace AVE
