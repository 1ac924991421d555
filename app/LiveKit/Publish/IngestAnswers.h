// What an ingest sends a publisher while it connects, read in place of librtmp's own reader, which takes a
// message's length for what to allocate and hands every message to decoders that cannot bound themselves.
// Here the chunks are joined within bounds of size and number, and librtmp is handed only the messages that
// a publisher needs of it, each only once the project's own reader has read its values whole. One thread
// uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct RTMP;

namespace kx {

class IngestAnswers {
public:
    /// Those of an ingest to a publisher hold a few hundred bytes, the bandwidth checks of some servers tens
    /// of kilobytes. librtmp's decoder takes some fifty bytes of memory for each null of an array, so it
    /// costs a dozen megabytes at most on one of this size.
    static constexpr std::uint32_t maxMessageBytes = 256 * 1024;
    /// What every message that has begun and not ended holds together.
    static constexpr std::size_t maxUnfinishedBytes = 2 * maxMessageBytes;
    /// An ingest's answers take three or four.
    static constexpr std::size_t maxChunkStreams = 64;
    /// librtmp's decoder follows nested values by recursion, and an answer nested 20,000 levels deep
    /// overflows the stack of the thread that connects, where 10,000 still pass. This is a twentieth of what
    /// overflows; the answers of an ingest to a publisher nest two or three levels deep.
    static constexpr std::size_t maxNestingLevels = 1024;

    struct Message {
        std::uint8_t type = 0;
        std::string body;
    };

    /// Joins `bytes`, which follow those of the last call, into messages, and appends those completed. False
    /// once the ingest has broken the chunks' format or a bound; fault() says how.
    bool join(std::string_view bytes, std::vector<Message>& messages);

    /// Whether librtmp is handed `message`; empty for one that it may be handed or need not be, else why the
    /// connection must be given up.
    static std::string faultOf(const Message& message);
    /// Whether librtmp needs `message`, which faultOf() has passed.
    static bool isForLibrtmp(const Message& message);

    /// Joins `bytes`, and hands librtmp each message that it needs, until the publish is taken or librtmp
    /// has closed the link. Empty while all is well, else why the connection must be given up; what follows
    /// a fault is not read.
    std::string take(RTMP& rtmp, std::string_view bytes);

    const std::string& fault() const { return fault_; }

private:
    struct Header {
        std::uint32_t timeField = 0;  ///< 0xFFFFFF where the time is in the extended field.
        std::uint32_t length = 0;
        std::uint8_t type = 0;
    };
    struct Stream {
        Header header;
        bool hasHeader = false;
        std::string body;  ///< Of the message under way.
    };

    /// False if the chunk is not all there yet, or the ingest has broken something.
    bool joinChunk(std::vector<Message>& messages);
    void complete(Stream& stream, std::vector<Message>& messages);
    bool breaks(std::string fault);

    std::string pending_;
    std::size_t used_ = 0;  ///< Of pending_.
    std::map<std::uint32_t, Stream> streams_;
    std::size_t chunkBytes_ = 128;
    std::size_t unfinishedBytes_ = 0;
    std::string fault_;
};

}  // namespace kx
