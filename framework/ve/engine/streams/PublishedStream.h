// One publish: turns the encoders' output into tags on one time line, and owns the connection.
// Sound comes on the capture thread and pictures on the encoder's; its owner lets one in at a time.
#pragma once

#include <optional>
#include <string>

#include "framework/ve/engine/audio/AudioEncoder.h"
#include "framework/ve/engine/base/MemDataBlock.h"
#include "framework/ve/engine/transport/RtmpPublisher.h"

namespace AVE {

class PublishedStream {
public:
    /// What the stream's metadata announces.
    struct Video {
        int width = 0;
        int height = 0;
        int framesPerSecond = 0;
        int bitsPerSecond = 0;
    };

    /// The connection waits for `predecessorEnded`, as RtmpPublisher says.
    PublishedStream(MediaUrl url, std::string ip, RtmpPublisher::Events events, const Video& video,
                    std::shared_ptr<const platform::Outcome<>> predecessorEnded = {});
    /// Calls finish() and waits for the connection's end, which its limit bounds.
    ~PublishedStream();

    /// Returns at once, with no more media to come: sends the sound that the encoder still holds, and the
    /// connection then takes what waits, within its limit, and raises no more events.
    void finish();

    /// In sendFormat.
    void OnSound(SampleView samples, Ticks time);
    /// A parameter set or a picture, as NAL units behind 4-byte lengths.
    void OnVideo(const CMemDataBlock& block);

    RtmpPublisher& connection() { return connection_; }

private:
    /// Starts at 0 with the first media, and never runs backwards within a track.
    std::uint32_t streamTimeMs(Ticks time, std::int64_t& trackMs);
    void sendSound(std::vector<AudioEncoder::Packet> packets);

    RtmpPublisher connection_;
    AudioEncoder audio_;
    bool sentAudioHeader_ = false;
    bool isFinished_ = false;
    std::string sps_;
    std::string pps_;
    std::string sentVideoHeader_;
    std::optional<Ticks> origin_;
    std::int64_t audioMs_ = 0;
    std::int64_t videoMs_ = 0;
};

}  // namespace AVE
