// RTMP's chunk layer, which cuts messages into interleaved pieces. It lives on its connection's thread.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "framework/ve/engine/transport/Message.h"

namespace AVE {

class ByteReader;

constexpr std::size_t initialChunkBytes = 128;

/// Every message gets a full header, so its time stamp may lie before the last one's.
/// `chunkStream` is 2 to 63.
std::string writeChunks(const Message& message, int chunkStream, std::size_t chunkBytes);

/// Joins chunks into messages. It acts on "set chunk size" and "abort" itself.
class ChunkReader {
public:
    /// Appends the completed messages. False once the peer has broken the format or a limit.
    bool feed(std::string_view bytes, std::deque<Message>& messages);

private:
    struct Header {
        MessageType type{};
        std::uint32_t timeMs = 0;
        std::uint32_t timeDeltaMs = 0;
        std::uint32_t length = 0;
        std::uint32_t streamId = 0;
        bool hasExtendedTime = false;
    };
    struct Stream {
        Header header;
        std::string payload;
    };

    static Header readHeader(ByteReader& in, std::uint32_t format, const Stream& stream);
    /// False if the chunk is not all there yet.
    bool readChunk(ByteReader& in, std::deque<Message>& messages);
    void complete(Message message, std::deque<Message>& messages);

    std::string pending_;
    std::map<std::uint32_t, Stream> streams_;
    std::size_t chunkBytes_ = initialChunkBytes;
    std::size_t unfinishedBytes_ = 0;
    bool broken_ = false;
};

}  // namespace AVE
