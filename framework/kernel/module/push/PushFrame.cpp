#include "framework/kernel/module/push/PushFrame.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/xplatform/common/Network.h"

namespace KELU::ROOM {
namespace {

struct [[gnu::packed]] Prefix {
    std::uint8_t start = 0;
    std::uint16_t headBytes = 0;  ///< In network order, as is the next.
    std::uint32_t bodyBytes = 0;
};

constexpr char endByte = 1;
constexpr std::size_t maxSentPayloadBytes = 2048;

}  // namespace

std::optional<std::string> EncodePushFrame(const PushFrame& frame) {
    if (frame.head.size() + frame.body.size() > maxSentPayloadBytes) {
        return std::nullopt;
    }
    const Prefix prefix{.headBytes = kelu::kelunet_hton16(static_cast<std::uint16_t>(frame.head.size())),
                        .bodyBytes = kelu::kelunet_hton32(static_cast<std::uint32_t>(frame.body.size()))};
    return std::string(reinterpret_cast<const char*>(&prefix), sizeof prefix) + frame.head + frame.body +
           endByte;
}

void PushFrameReader::Append(std::string_view bytes) {
    buffer_.erase(0, std::exchange(readAt_, 0)).append(bytes);
}

std::optional<PushFrame> PushFrameReader::Next() {
    const auto unread = std::string_view(buffer_).substr(readAt_);
    Prefix prefix;
    if (unread.size() < sizeof prefix) {
        return std::nullopt;
    }
    std::memcpy(&prefix, unread.data(), sizeof prefix);
    const std::uint64_t headBytes = kelu::kelunet_ntoh16(prefix.headBytes);
    const std::uint64_t bodyBytes = kelu::kelunet_ntoh32(prefix.bodyBytes);
    const std::uint64_t frameBytes = sizeof prefix + headBytes + bodyBytes + sizeof endByte;
    isBad_ = headBytes == 0 || frameBytes > maxFrameBytes;
    if (isBad_ || unread.size() < frameBytes) {
        return std::nullopt;
    }
    readAt_ += frameBytes;
    return PushFrame{std::string(unread.substr(sizeof prefix, headBytes)),
                     std::string(unread.substr(sizeof prefix + headBytes, bodyBytes))};
}

}  // namespace KELU::ROOM
