// Encodes the published sound as AAC and gives each packet its time. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/ve/engine/audio/Samples.h"
#include "framework/ve/engine/base/MemDataBlock.h"
#include "platform/codec/AacEncoder.h"

namespace AVE {

class AudioEncoder {
public:
    struct Packet {
        Ticks time;
        std::string data;
    };

    /// The rate control counts on this much for all that is not video.
    static constexpr int bitsPerSecond = 48000;

    AudioEncoder();

    /// Empty if the codec could not be opened; there are no packets then.
    std::string audioSpecificConfig() const;

    /// `samples` are in sendFormat, and `time` is that of the first. Each packet has the time of its sound.
    std::vector<Packet> encode(SampleView samples, Ticks time);
    /// The packets of the sound that the codec still holds, at the end of a publish.
    std::vector<Packet> drain();

private:
    static std::vector<Packet> timed(std::vector<platform::AacEncoder::Packet> packets);

    std::unique_ptr<platform::AacEncoder> codec_;
};

}  // namespace AVE
