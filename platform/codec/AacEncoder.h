// Encodes sound as raw AAC-LC frames. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codec/CodecStatus.h"
#include "platform/media/SampleBuffer.h"

namespace platform {

class AacEncoder {
public:
    static constexpr int framesPerPacket = 1024;

    static Created<AacEncoder> create(AudioFormat format, int bitsPerSecond);
    ~AacEncoder();

    /// The 2 bytes of the AudioSpecificConfig.
    std::string audioSpecificConfig() const;

    /// Takes any amount of sound and gives a packet for every framesPerPacket frames but the very first,
    /// which the codec holds back. Nothing on failure; that sound is lost.
    std::optional<std::vector<std::string>> encode(std::span<const std::int16_t> samples);

private:
    struct Codec;

    explicit AacEncoder(std::unique_ptr<Codec> codec);

    std::unique_ptr<Codec> codec_;
    std::vector<std::int16_t> gathered_;
};

}  // namespace platform
