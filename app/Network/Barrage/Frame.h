// The unit on the chat connection: a little-endian header and a JSON payload. Any thread.
//
//     u16 magic | u32 inflated length (0: not compressed) | u32 payload length | u16 type
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace kx {

enum class FrameType : std::uint16_t {
    json = 10000,
    active = 10004,
    tryLive = 10012,
    heartbeat = 10073,
    flashQuery = 20005,
};

/// What a receiver needs of a header.
struct FrameHeader {
    static constexpr std::size_t size = 12;

    /// `bytes` holds at least a header.
    static FrameHeader read(std::string_view bytes);

    std::uint32_t inflatedLength = 0;
    std::uint32_t payloadLength = 0;
};

QByteArray encodeFrame(FrameType type, const QByteArray& payload = {});

}  // namespace kx
