// The header of a WAVE file.
#pragma once

#include <optional>
#include <string_view>

#include "platform/media/SampleBuffer.h"

namespace AVE {

struct WaveLayout {
    platform::AudioFormat format;
    std::size_t dataOffset = 0;
    std::size_t dataBytes = 0;  ///< As announced; the file may be shorter.
};

/// `head` is the start of the file, up to its samples at least. Nothing unless they are 16-bit PCM.
std::optional<WaveLayout> readWaveHeader(std::string_view head);

}  // namespace AVE
