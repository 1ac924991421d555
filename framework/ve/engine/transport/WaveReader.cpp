/*
 * Walks the chunks of a RIFF file until it reaches the samples. The format chunk must come before
 * the data chunk, because a data chunk met without a valid format is skipped like an unknown one.
 * Running out of bytes ends the search with nothing.
 */
#include "framework/ve/engine/transport/WaveReader.h"

#include "framework/ve/engine/transport/Bytes.h"

namespace AVE {
namespace {

constexpr std::uint32_t pcmEncoding = 1;
constexpr std::uint32_t extensibleEncoding = 0xFFFE;
constexpr std::uint32_t maxChannels = 8;
constexpr std::uint32_t minSampleRate = 4000;
constexpr std::uint32_t maxSampleRate = 192000;

std::optional<platform::AudioFormat> readFormat(std::string_view chunk) {
    ByteReader in(chunk);
    std::uint32_t encoding = in.littleEndian(2);
    const std::uint32_t channels = in.littleEndian(2);
    const std::uint32_t sampleRate = in.littleEndian(4);
    in.take(6);
    const std::uint32_t bits = in.littleEndian(2);
    if (encoding == extensibleEncoding) {
        // The extensible form puts the real encoding at the start of a GUID, after the extension
        // size, the valid bits and the channel mask: 2 + 2 + 4 bytes.
        in.take(8);
        encoding = in.littleEndian(2);
    }
    if (encoding != pcmEncoding || bits != 16 || channels < 1 || channels > maxChannels ||
        sampleRate < minSampleRate || sampleRate > maxSampleRate) {
        return std::nullopt;
    }
    return platform::AudioFormat{static_cast<int>(sampleRate), static_cast<int>(channels)};
}

}  // namespace

std::optional<WaveLayout> readWaveHeader(std::string_view head) {
    ByteReader in(head);
    const bool isRiff = in.take(4) == "RIFF";
    in.take(4);
    if (!isRiff || in.take(4) != "WAVE") {
        return std::nullopt;
    }
    std::optional<platform::AudioFormat> format;
    while (!in.failed()) {
        const std::string_view name = in.take(4);
        const std::size_t size = in.littleEndian(4);
        if (name == "data" && format && !in.failed()) {
            return WaveLayout{*format, head.size() - in.rest().size(), size};
        }
        // Chunks are padded to an even length, so a size of 5 takes 6 bytes.
        const std::string_view chunk = in.take(size + size % 2);
        if (name == "fmt ") {
            format = readFormat(chunk);
        }
    }
    return std::nullopt;
}

}  // namespace AVE
