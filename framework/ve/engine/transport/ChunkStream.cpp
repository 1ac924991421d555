/*
 * Cuts outgoing messages into chunks and joins incoming chunks, which may interleave, back into
 * messages. Writing keeps no state between calls. On the reading side feed gathers bytes and takes
 * one chunk after another: readHeader fills in what a chunk omits from its stream's last header,
 * and complete acts on a finished message or hands it on. A chunk that is not all there changes no
 * stream's header or payload and is read again from its first byte at the next feed.
 */
#include "framework/ve/engine/transport/ChunkStream.h"

#include <algorithm>
#include <utility>

#include "framework/ve/engine/transport/Bytes.h"

namespace AVE {
namespace {

// The four header formats: each leaves out more, which then repeats the chunk stream's last header.
constexpr std::uint32_t fullHeader = 0;
constexpr std::uint32_t sameStream = 1;
constexpr std::uint32_t noHeader = 3;

constexpr std::uint32_t extendedTimeMark = 0xFFFFFF;
constexpr std::uint32_t firstLongChunkStream = 64;
constexpr std::size_t maxChunkStreams = 64;
constexpr std::size_t maxUnfinishedBytes = 2 * Message::maxBytes;

}  // namespace

std::string writeChunks(const Message& message, int chunkStream, std::size_t chunkBytes) {
    std::string bytes;
    // A full header has format 0, so the first byte is the chunk stream alone. An id below 2 would
    // announce a longer id, and one above 63 would run into the format bits.
    bytes += static_cast<char>(chunkStream);
    appendBigEndian(bytes, std::min(message.timeMs, extendedTimeMark), 3);
    appendBigEndian(bytes, message.payload.size(), 3);
    bytes += static_cast<char>(message.type);
    appendLittleEndian(bytes, message.streamId, 4);
    for (std::size_t offset = 0;;) {
        // The extended time stands in each chunk, not just the first, as readHeader expects. With
        // 128 bytes a chunk, a payload of 300 goes out as 128, 128 and 44; an empty one still gets
        // its header. `chunkBytes` must not be 0, or the loop would not advance.
        if (message.timeMs >= extendedTimeMark) {
            appendBigEndian(bytes, message.timeMs, 4);
        }
        bytes.append(message.payload, offset, chunkBytes);
        offset += chunkBytes;
        if (offset >= message.payload.size()) {
            return bytes;
        }
        bytes += static_cast<char>(noHeader << 6 | chunkStream);
    }
}

bool ChunkReader::feed(std::string_view bytes, std::deque<Message>& messages) {
    pending_ += bytes;
    std::string_view rest = pending_;
    for (ByteReader in(rest); !broken_ && readChunk(in, messages);) {
        // Moves on only past whole chunks. A failed reader's rest is empty, and taking it over
        // would lose the partial chunk.
        rest = in.rest();
    }
    pending_.erase(0, pending_.size() - rest.size());
    return !broken_;
}

ChunkReader::Header ChunkReader::readHeader(ByteReader& in, std::uint32_t format, const Stream& stream) {
    Header header = stream.header;
    std::uint32_t time = header.timeDeltaMs;
    if (format != noHeader) {
        time = in.bigEndian(3);
        header.hasExtendedTime = time == extendedTimeMark;
    }
    if (format <= sameStream) {
        header.length = in.bigEndian(3);
        header.type = static_cast<MessageType>(in.bigEndian(1));
    }
    if (format == fullHeader) {
        header.streamId = in.littleEndian(4);
    }
    if (header.hasExtendedTime) {
        // Read even without a header, to step over the repeated field; the time then remains the
        // stored step.
        const std::uint32_t extended = in.bigEndian(4);
        time = format == noHeader ? time : extended;
    }
    // Only the first chunk of a message moves the time. After 1000 ms, a step of 20 gives 1020,
    // and a chunk without a header that starts the next message gives 1040.
    if (stream.payload.empty()) {
        header.timeDeltaMs = time;
        header.timeMs = format == fullHeader ? time : header.timeMs + time;
    }
    return header;
}

bool ChunkReader::readChunk(ByteReader& in, std::deque<Message>& messages) {
    const std::uint32_t first = in.bigEndian(1);
    const std::uint32_t format = first >> 6;
    std::uint32_t id = first & 0x3F;
    // Ids 0 and 1 say that one or two further bytes hold the id less 64: the bytes 00 05 mean 69.
    if (id < 2) {
        id = firstLongChunkStream + in.littleEndian(id + 1);
    }
    if (in.failed()) {
        return false;
    }
    Stream& stream = streams_[id];
    const Header header = readHeader(in, format, stream);
    if (in.failed()) {
        return false;
    }
    // The length must not change within a message: if it fell below what has been gathered, the
    // subtraction below would wrap around.
    const bool lengthChanged = !stream.payload.empty() && header.length != stream.header.length;
    broken_ = lengthChanged || header.length > Message::maxBytes || streams_.size() > maxChunkStreams ||
              unfinishedBytes_ > maxUnfinishedBytes;
    const std::string_view piece = in.take(std::min(chunkBytes_, header.length - stream.payload.size()));
    if (broken_ || in.failed()) {
        return false;
    }
    stream.header = header;
    stream.payload += piece;
    unfinishedBytes_ += piece.size();
    if (stream.payload.size() == header.length) {
        unfinishedBytes_ -= header.length;
        complete({header.type, header.timeMs, std::exchange(stream.payload, {}), header.streamId}, messages);
    }
    return true;
}

void ChunkReader::complete(Message message, std::deque<Message>& messages) {
    // A payload under 4 bytes reads as 0. That is refused as a chunk size and, in an abort,
    // matches no stream, since ids start at 2.
    const std::uint32_t argument = ByteReader(message.payload).bigEndian(4);
    if (message.type == MessageType::setChunkSize) {
        chunkBytes_ = argument;
        broken_ = chunkBytes_ == 0;
    } else if (message.type != MessageType::abort) {
        messages.push_back(std::move(message));
    } else if (const auto aborted = streams_.find(argument); aborted != streams_.end()) {
        unfinishedBytes_ -= std::exchange(aborted->second.payload, {}).size();
    }
}

}  // namespace AVE
