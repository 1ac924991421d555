// Decodes the packets of an AAC or Nellymoser stream. One thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/media/SampleBuffer.h"

namespace platform {

class AudioDecoder {
public:
    /// Both give null for a configuration that the codec refuses.
    static std::unique_ptr<AudioDecoder> forAac(std::string_view audioSpecificConfig);
    static std::unique_ptr<AudioDecoder> forNellymoser(int sampleRate);
    ~AudioDecoder();

    /// The sound in the stream's own format; nothing for a damaged packet.
    std::optional<AudioBlock> decode(std::string_view packet);

private:
    struct Codec;

    explicit AudioDecoder(std::unique_ptr<Codec> codec);
    static std::unique_ptr<AudioDecoder> open(std::unique_ptr<Codec> codec);

    std::unique_ptr<Codec> codec_;
};

}  // namespace platform
