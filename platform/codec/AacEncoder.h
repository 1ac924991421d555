// Encodes sound as raw AAC-LC frames, each with the time of the sound that it holds. One thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/codec/CodecStatus.h"
#include "platform/media/SampleBuffer.h"

namespace platform {

class AacEncoder {
public:
    static constexpr int framesPerPacket = 1024;

    struct Packet {
        std::string data;
        /// When the first sound that it decodes to was recorded, on the caller's time line.
        MediaClock::duration time{};
    };

    static Created<AacEncoder> create(AudioFormat format, int bitsPerSecond);
    ~AacEncoder();

    /// The 2 bytes of the AudioSpecificConfig.
    std::string audioSpecificConfig() const;

    /// Takes any amount of sound, whose first sample was recorded at `time`, and gives the packets that the
    /// codec has finished. The codec works a packet behind: the very first packet is its lead-in, which
    /// decodes to the silence just before the first sample, and each later one to the next framesPerPacket
    /// frames. Sound that was gathered before keeps its own time. A block that the codec refuses is lost
    /// alone: the blocks around it and the sound still gathered keep their times.
    std::vector<Packet> encode(std::span<const std::int16_t> samples, MediaClock::duration time);

    /// Gives what the codec still holds, the gathered remainder filled up with silence, and starts anew:
    /// the next sound begins with a lead-in again.
    std::vector<Packet> drain();

private:
    struct Codec;
    struct Block {
        std::int64_t firstFrame;
        MediaClock::duration time;
    };

    AacEncoder(std::unique_ptr<Codec> codec, AudioFormat format, int bitsPerSecond);

    void encodeGathered(std::span<const std::int16_t> block, std::vector<Packet>& packets);
    void take(std::vector<Packet>& packets);
    MediaClock::duration timeOf(std::int64_t frame);

    std::unique_ptr<Codec> codec_;
    const AudioFormat format_;
    const int bitsPerSecond_;
    std::vector<std::int16_t> gathered_;
    MediaClock::duration gatheredTime_{};
    /// The blocks in the codec whose packets have not all come out, oldest first.
    std::deque<Block> blocks_;
};

}  // namespace platform
