/*
 * Builds and reads the bodies of audio and video tags. The first byte names the codec; for AVC and
 * AAC a packet type follows, which tells configuration from media. The building functions put
 * these bytes in front of encoded data. In the other direction readAudioTag splits an audio body,
 * and AvcUnpacker remembers the parameter sets and the length size of the last intact sequence
 * header, which it needs to turn later pictures into start-code form.
 */
#include "framework/ve/engine/transport/FlvTags.h"

#include <array>

#include "framework/ve/engine/transport/Bytes.h"

namespace AVE {
namespace {

using namespace std::string_view_literals;

enum SoundFormat { nellymoser16k = 4, nellymoser8k = 5, nellymoser = 6, aac = 10 };
enum PacketType { sequenceHeader = 0, media = 1 };

constexpr std::uint32_t avcCodec = 7;
constexpr std::uint32_t keyFrameType = 1;
constexpr std::uint32_t interFrameType = 2;
// The rate, size and channel bits are fixed for AAC, whose own configuration holds.
constexpr char aacTagByte = '\xAF';
constexpr std::size_t avcTagHeaderBytes = 5;
constexpr auto startCode = "\0\0\0\1"sv;

std::uint32_t firstByte(const Message& tag) {
    return ByteReader(tag.payload).bigEndian(1);
}

std::string avcTagHeader(std::uint32_t frameType, PacketType packet) {
    // A key picture starts with 0x17, another one with 0x27. The three zeros are the composition
    // time offset, so a picture is shown at the time of its tag.
    return {static_cast<char>(frameType << 4 | avcCodec), static_cast<char>(packet), 0, 0, 0};
}

}  // namespace

std::string avcSequenceHeader(std::string_view sps, std::string_view pps) {
    std::string body = avcTagHeader(keyFrameType, sequenceHeader);
    body += '\x01';
    // Skips the NAL header byte, which the SPS must therefore still have; for an empty one substr
    // throws.
    body += sps.substr(1, 3);  // Profile, its constraints, and level.
    body += "\xFF\xE1";        // Lengths of 4 bytes; one SPS.
    appendBigEndian(body, sps.size(), 2);
    body += sps;
    body += '\x01';
    appendBigEndian(body, pps.size(), 2);
    return body += pps;
}

std::string avcPicture(std::string_view lengthPrefixed, bool isKeyFrame) {
    return avcTagHeader(isKeyFrame ? keyFrameType : interFrameType, media).append(lengthPrefixed);
}

std::string aacSequenceHeader(std::string_view audioSpecificConfig) {
    // Braces make a text of these two characters; parentheses would mean a count and a character.
    return std::string{aacTagByte, sequenceHeader}.append(audioSpecificConfig);
}

std::string aacFrame(std::string_view frame) {
    return std::string{aacTagByte, media}.append(frame);
}

bool isSequenceHeader(const Message& tag) {
    // Only AVC and AAC have a packet type as their second byte. In Nellymoser that byte is already
    // sound and may happen to be 0.
    const bool hasPacketType =
        tag.type == MessageType::video ? (firstByte(tag) & 0xF) == avcCodec : firstByte(tag) >> 4 == aac;
    return hasPacketType && tag.payload.size() >= 2 && tag.payload[1] == sequenceHeader;
}

bool isKeyFrame(const Message& tag) {
    // Sequence headers carry the key frame type as well, so they have to be excluded.
    return tag.type == MessageType::video && firstByte(tag) >> 4 == keyFrameType && !isSequenceHeader(tag);
}

// The data of the result is a view into `body` and lives no longer than its bytes.
std::optional<AudioTag> readAudioTag(std::string_view body) {
    constexpr std::array rates = {5512, 11025, 22050, 44100};
    ByteReader in(body);
    const std::uint32_t flags = in.bigEndian(1);
    switch (flags >> 4) {
    case nellymoser16k: return AudioTag{AudioTag::Kind::nellymoser, in.rest(), 16000};
    case nellymoser8k: return AudioTag{AudioTag::Kind::nellymoser, in.rest(), 8000};
    // Bits 2 and 3 pick the rate: 0x66 gives index 1, so 11025 Hz.
    case nellymoser: return AudioTag{AudioTag::Kind::nellymoser, in.rest(), rates[flags >> 2 & 3]};
    case aac: {
        // Reading the packet type also moves past it, so that rest() starts at the data.
        const bool isConfig = in.bigEndian(1) == sequenceHeader;
        return AudioTag{isConfig ? AudioTag::Kind::aacConfig : AudioTag::Kind::aacFrame, in.rest()};
    }
    default: return std::nullopt;
    }
}

std::string AvcUnpacker::unpack(const Message& tag) {
    ByteReader in(tag.payload);
    const std::string_view header = in.take(avcTagHeaderBytes);
    if (in.failed() || (header[0] & 0xF) != avcCodec) {
        return {};
    }
    // The record is kept for later key frames; the next check then returns the empty text for this
    // tag.
    if (header[1] == sequenceHeader) {
        readSequenceHeader(in.rest());
    }
    if (header[1] != media || !(seenKeyFrame_ || isKeyFrame(tag))) {
        return {};
    }
    seenKeyFrame_ = true;
    std::string accessUnit = isKeyFrame(tag) ? parameterSets_ : "";
    while (!in.rest().empty()) {
        // With 4-byte lengths, 00 00 00 02 65 88 becomes 00 00 00 01 65 88. A length past the end
        // empties the rest, which ends the loop, and the whole tag is dropped.
        if (const std::string_view unit = in.take(in.bigEndian(lengthBytes_)); !unit.empty()) {
            accessUnit.append(startCode).append(unit);
        }
    }
    return in.failed() ? "" : accessUnit;
}

void AvcUnpacker::readSequenceHeader(std::string_view record) {
    ByteReader in(record);
    in.take(4);
    // The lowest two bits hold the length size less 1: 0xFF means 4 bytes.
    const std::size_t lengthBytes = (in.bigEndian(1) & 3) + 1;
    std::string sets;
    // First the SPS list, whose count shares its byte with reserved bits, then the PPS list.
    for (const std::uint32_t countMask : {0x1F, 0xFF}) {
        for (std::uint32_t count = in.bigEndian(1) & countMask; count > 0; --count) {
            sets.append(startCode).append(in.take(in.bigEndian(2)));
        }
    }
    // Taken over only as a whole: a damaged record leaves the earlier sets and length size in use.
    if (!in.failed()) {
        parameterSets_ = std::move(sets);
        lengthBytes_ = lengthBytes;
    }
}

}  // namespace AVE
