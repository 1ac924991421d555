/*
 * Reads a client's frames from a connection and builds the server's own. Both have a 12-byte
 * little-endian header: the magic number in 2 bytes, the uncompressed size in 4, the body's length
 * in 4 and the type in 2, followed by JSON. Only the server compresses: an uncompressed size other
 * than 0 marks its body as deflated, and makes readChatFrame() reject a client's.
 */
#include "standins/chat/ChatFrame.h"

#include <zlib.h>

#include "standins/base/TcpServer.h"

namespace standins {
namespace {

constexpr std::size_t headerBytes = 12;
constexpr std::size_t magic = 0xCCBB;
constexpr std::size_t commandType = 10000;
constexpr std::size_t maxPayloadBytes = 1 << 20;

std::size_t numberAt(const std::string& bytes, std::size_t offset, std::size_t width) {
    std::size_t value = 0;
    while (width-- > 0) {
        // Goes from the last byte to the first: BB CC gives 0xCC, then 0xCCBB. Without the cast,
        // bytes from 0x80 up could turn negative and spoil the higher bits.
        value = value << 8 | static_cast<unsigned char>(bytes[offset + width]);
    }
    return value;
}

std::string littleEndian(std::size_t value, std::size_t width) {
    std::string bytes;
    for (; bytes.size() < width; value >>= 8) {
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes;
}

std::string deflated(const std::string& text) {
    // The largest size that compress() may need; it then sets `size` to what it really wrote.
    uLongf size = compressBound(text.size());
    std::string bytes(size, '\0');
    compress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    return bytes.substr(0, size);
}

}  // namespace

std::optional<ChatFrame> readChatFrame(TcpConnection& connection) {
    const auto header = connection.readExactly(headerBytes);
    if (!header || numberAt(*header, 0, 2) != magic || numberAt(*header, 2, 4) != 0) {
        return std::nullopt;
    }
    ChatFrame frame{*header, static_cast<int>(numberAt(*header, 10, 2)), nlohmann::json::object()};
    const std::size_t length = numberAt(*header, 6, 4);
    if (length == 0 && frame.type == ChatFrame::heartbeatType) {
        return frame;
    }
    // A length above 1 MiB is refused without reading the payload. That, a connection that ends
    // early and malformed JSON all make parse() return a discarded value, which isn't an object.
    const auto payload = length <= maxPayloadBytes ? connection.readExactly(length) : std::nullopt;
    frame.command = nlohmann::json::parse(payload.value_or(""), nullptr, false);
    return frame.command.is_object() ? std::optional(frame) : std::nullopt;
}

std::string encodeChatFrame(const nlohmann::json& payload, bool compressed) {
    const std::string text = payload.dump();
    const std::string body = compressed ? deflated(text) : text;
    return littleEndian(magic, 2) + littleEndian(compressed ? text.size() : 0, 4) +
           littleEndian(body.size(), 4) + littleEndian(commandType, 2) + body;
}

}  // namespace standins
