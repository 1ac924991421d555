/*
 * Builds an FLV file byte by byte: file header, one tag with the decoder's configuration, then one
 * tag for each picture in the order given. Every number goes through bigEndian(), and the
 * pictures' bytes are copied unchanged.
 */
#include "tests/support/media/FlvFile.h"

#include <fstream>

#include "platform/codec/NalUnits.h"

namespace test {
namespace {

constexpr char tagTypeVideo = 9;
constexpr char avcKeyFrame = 0x17;
constexpr char avcOtherFrame = 0x27;
constexpr char avcSequenceHeader = 0;
constexpr char avcPicture = 1;
constexpr int tagHeaderBytes = 11;

// Gives the lowest `bytes` bytes, highest first: 0x1234 in 3 bytes is 00 12 34. Higher bits are
// dropped.
std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
    return out;
}

std::string videoTag(std::int64_t timeMs, char frameKind, char packetType, const std::string& payload) {
    const std::string data = std::string{frameKind, packetType} + bigEndian(0, 3) + payload;
    const auto time = static_cast<std::uint32_t>(timeMs);
    // The size leaves out the tag's header, but the closing length includes it: a payload of 100
    // bytes gives 105 and 116. The time's low 24 bits come first and its top 8 bits after them.
    return tagTypeVideo + bigEndian(static_cast<std::uint32_t>(data.size()), 3) + bigEndian(time, 3) +
           static_cast<char>(time >> 24) + bigEndian(0, 3) + data +
           bigEndian(static_cast<std::uint32_t>(tagHeaderBytes + data.size()), 4);
}

}  // namespace

void writeFlv(const std::filesystem::path& file, const std::string& sps, const std::string& pps,
              const std::vector<FlvPicture>& pictures) {
    std::ofstream out(file, std::ios::binary);
    out << std::string("FLV\x01\x01", 5) << bigEndian(9, 4) << bigEndian(0, 4);
    out << videoTag(0, avcKeyFrame, avcSequenceHeader, platform::makeAvcRecord(sps, pps));
    for (const FlvPicture& picture : pictures) {
        out << videoTag(picture.timeMs, picture.isKeyFrame ? avcKeyFrame : avcOtherFrame, avcPicture,
                        picture.units);
    }
}

}  // namespace test
