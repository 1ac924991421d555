#include "standins/chat/HostileChat.h"

#include <zlib.h>

#include "standins/base/StandinError.h"
#include "standins/chat/ChatFrame.h"

namespace standins {
namespace {

constexpr std::size_t magic = 0xCCBB;
constexpr std::size_t commandType = 10000;
constexpr std::size_t chunkBytes = 1 << 20;

std::string littleEndian(std::size_t value, std::size_t width) {
    std::string bytes;
    for (; bytes.size() < width; value >>= 8) {
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes;
}

struct Deflated {
    std::string bytes;
    std::size_t inflatedBytes = 0;
};

/// A JSON array of `element` repeated to about `size` bytes, compressed a piece at a time: the whole is
/// never held.
Deflated deflateArray(const std::string& element, std::size_t size) {
    std::string chunk;
    while (chunk.size() + element.size() + 1 <= chunkBytes) {
        chunk += element + ',';
    }
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        throw StandinError("chat: deflate does not start");
    }
    Deflated result;
    std::string buffer(chunkBytes, '\0');
    const auto add = [&](std::string piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        result.inflatedBytes += piece.size();
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            result.bytes.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    add("[", Z_NO_FLUSH);
    while (result.inflatedBytes + chunk.size() < size) {
        add(chunk, Z_NO_FLUSH);
    }
    add(element + ']', Z_FINISH);
    deflateEnd(&stream);
    return result;
}

}  // namespace

std::string inflationBomb(std::size_t inflatedBytes, std::optional<std::uint32_t> announced) {
    const Deflated payload = deflateArray(R"({"cmdid":"getuc","count":1})", inflatedBytes);
    return littleEndian(magic, 2) + littleEndian(announced.value_or(payload.inflatedBytes), 4) +
           littleEndian(payload.bytes.size(), 4) + littleEndian(commandType, 2) + payload.bytes;
}

std::string commandFlood(int count, int perFrame) {
    std::string frames;
    for (int first = 1; first <= count; first += perFrame) {
        nlohmann::json commands = nlohmann::json::array();
        for (int number = first; number < first + perFrame && number <= count; ++number) {
            commands.push_back({{"cmdid", "getuc"}, {"count", number}});
        }
        frames += encodeChatFrame(commands, first / perFrame % 2 == 1);
    }
    return frames;
}

SilentChatServer::SilentChatServer()
    : server_({.name = "silent chat"}, [this](const std::shared_ptr<TcpConnection>& connection) {
          ++connections_;
          while (connection->readSome()) {
          }
      }) {}

nlohmann::json SilentChatServer::listEntry() const {
    return {{"ip", "127.0.0.1"}, {"port", server_.port()}, {"chatroom_id", 1}};
}

}  // namespace standins
