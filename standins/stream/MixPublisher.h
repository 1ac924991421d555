// The mix's encoders and its publish: H.264 and AAC, sent as FLV over RTMP. The encoders last as long as it
// does; the publish may end (the target refuses it, or drops it) and start again, with a key frame, while
// the encoders go on.
//
// One thread at a time may use it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "standins/stream/MediaHandles.h"

namespace standins {

class ChildLog;

class MixPublisher {
public:
    struct Format {
        int width = 0;
        int height = 0;
        int frameRate = 0;
        int bitrate = 0;
    };

    /// Sound in: interleaved stereo float at this rate, in blocks of soundBlockFrames sample frames.
    static constexpr int soundRateHz = 44100;
    static constexpr int soundBlockFrames = 1024;

    MixPublisher(std::string targetUrl, const Format& format, const std::stop_token& stop);

    /// Whether its encoders could be made; it sends nothing without.
    bool usable() const { return video_ && audio_; }
    bool connected() const { return output_ != nullptr; }

    /// Publishes anew; false if the target refuses. The publish's stamps start at its first picture, a key
    /// frame; sound before that is not sent.
    bool connect();
    /// The picture of the mix's frame number `index`, counted at the frame rate. False if the publish failed,
    /// which has then ended.
    bool sendPicture(AVFrame& picture, std::int64_t index);
    /// A block of sound that starts at sample frame `first` of the mix's clock.
    bool sendSound(std::span<const float> block, std::int64_t first);

private:
    bool send(AVCodecContext& encoder, AVFrame* frame, int streamIndex);
    void disconnect();

    const std::string targetUrl_;
    const std::stop_token& stop_;
    /// Why a publish failed or ended, for a test that fails.
    const std::shared_ptr<ChildLog> log_;
    CodecPtr video_;
    CodecPtr audio_;
    OutputPtr output_;
    std::optional<std::int64_t> startMs_;  ///< The first picture's time on the mix's clock, once it is sent.
};

}  // namespace standins
