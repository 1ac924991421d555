// An RTMP message, or an FLV tag: the two number their types alike. A plain value.
#pragma once

#include <cstdint>
#include <string>

namespace AVE {

enum class MessageType : std::uint8_t {
    setChunkSize = 1,
    abort = 2,
    acknowledgement = 3,
    userControl = 4,
    windowAcknowledgementSize = 5,
    setPeerBandwidth = 6,
    audio = 8,
    video = 9,
    data = 18,
    command = 20,
    aggregate = 22,
};

struct Message {
    /// Larger than any picture that the decoders take.
    static constexpr std::size_t maxBytes = 8 * 1024 * 1024;

    MessageType type{};
    std::uint32_t timeMs = 0;  ///< Wraps after 49 days.
    std::string payload;
    std::uint32_t streamId = 0;
};

/// The signed distance between two time stamps, also across their wrap.
constexpr std::int64_t msBetween(std::uint32_t earlier, std::uint32_t later) {
    return static_cast<std::int32_t>(later - earlier);
}

}  // namespace AVE
