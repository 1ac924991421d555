/*
 * Joins the RTMP chunks that an ingest sends into whole messages and hands librtmp those it needs.
 * take() drives it: join() adds the bytes to what was left over and lets joinChunk() consume one
 * chunk after another, complete() closes each full message, and faultOf() and isForLibrtmp() then
 * judge it before librtmp gets it. Chunk size, open streams and leftover bytes last from call to
 * call, so bytes must come in the order received. A fault of the chunk format is kept, and join()
 * takes nothing more after it.
 */
#include "app/LiveKit/Publish/IngestAnswers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include <librtmp/rtmp.h>

#include "app/LiveKit/Publish/Amf0Nesting.h"

namespace kx {
namespace {

// The fixed underlying type lets any type byte be cast to this, listed or not.
enum class Type : std::uint8_t {
    setChunkSize = 1,
    abort = 2,
    userControl = 4,
    windowSize = 5,
    peerBandwidth = 6,
    flexCommand = 17,
    command = 20,
};

/// After the basic header, by the chunk's format.
constexpr std::array<std::size_t, 4> messageHeaderBytes{11, 7, 3, 0};
// This value in the three-byte time field says that the time follows the header in four bytes of
// its own.
constexpr std::uint32_t extendedTimeField = 0xFFFFFF;
constexpr std::size_t extendedTimeBytes = 4;
/// What librtmp reads of a window size and of a peer's bandwidth, whatever their length.
constexpr std::size_t bandwidthBytes = 4;
constexpr char stringMarker = 0x02;

// The caller checks that the bytes are there. Without the cast, a byte from 0x80 up could be
// sign-extended and spoil the higher bits.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t index = at; index < at + width; ++index) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[index]);
    }
    return value;
}

/// The values that librtmp decodes of a command, which it reads only where they open with its name.
std::string_view commandValues(const IngestAnswers::Message& message) {
    // A flexCommand has one byte ahead of its values, so 00 02 ... is read from the 02 on.
    const std::string_view body = message.body;
    const std::string_view values = static_cast<Type>(message.type) == Type::command ? body
                                    : static_cast<Type>(message.type) == Type::flexCommand && !body.empty()
                                        ? body.substr(1)
                                        : std::string_view();
    return values.starts_with(stringMarker) ? values : std::string_view();
}

std::string kindName(std::uint8_t marker) {
    std::array<char, 8> name{};
    std::snprintf(name.data(), name.size(), "0x%02X", marker);
    return name.data();
}

}  // namespace

bool IngestAnswers::join(std::string_view bytes, std::vector<Message>& messages) {
    if (!fault_.empty()) {
        return false;
    }
    // Bytes used up by the last call go only now, in one erase, not one for each chunk. An
    // unfinished chunk then stands at the front.
    pending_.erase(0, std::exchange(used_, 0));
    pending_ += bytes;
    while (joinChunk(messages)) {
    }
    return fault_.empty();
}

// Until the whole chunk is there, used_ and the stream's header and body stay as they are, so the
// next call can parse it again from its first byte.
bool IngestAnswers::joinChunk(std::vector<Message>& messages) {
    const std::string_view rest = std::string_view(pending_).substr(used_);
    if (rest.empty()) {
        return false;
    }
    // The top two bits are the format, the low six the id: 0xC3 is format 3 on chunk stream 3.
    const auto format = static_cast<std::size_t>(static_cast<std::uint8_t>(rest[0]) >> 6);
    std::uint32_t id = static_cast<std::uint8_t>(rest[0]) & 0x3F;
    std::size_t at = 1;
    if (id < 2) {
        const std::size_t idBytes = id == 0 ? 1 : 2;
        if (rest.size() < at + idBytes) {
            return false;
        }
        // Ids 0 and 1 announce one or two further bytes, the second worth 256 times its value: 01
        // 0A 01 gives 64 + 10 + 256 = 330.
        id = 64 + static_cast<std::uint8_t>(rest[1]) +
             (id == 1 ? 256 * static_cast<std::uint8_t>(rest[2]) : 0);
        at += idBytes;
    }
    if (rest.size() < at + messageHeaderBytes[format]) {
        return false;
    }
    auto found = streams_.find(id);
    if (found == streams_.end()) {
        if (streams_.size() == maxChunkStreams) {
            return breaks("opens more than " + std::to_string(maxChunkStreams) + " chunk streams");
        }
        found = streams_.emplace(id, Stream()).first;
    }
    Stream& stream = found->second;
    // Works on a copy, which is stored only once the payload has arrived.
    Header header = stream.header;
    if (format < 3) {
        if (!stream.body.empty()) {
            return breaks("begins a message on chunk stream " + std::to_string(id) +
                          " before the one there has ended");
        }
        header.timeField = bigEndian(rest, at, 3);
        // Format 2 brings only a time and keeps the stream's last length and type; format 3 keeps
        // all three.
        if (format < 2) {
            header.length = bigEndian(rest, at + 3, 3);
            header.type = static_cast<std::uint8_t>(rest[at + 6]);
        }
        at += messageHeaderBytes[format];
    }
    // As the field is kept with the stream, format 3 chunks skip these four bytes too. Their value
    // is not used.
    if (header.timeField == extendedTimeField) {
        at += extendedTimeBytes;
    }
    if (header.length > maxMessageBytes) {
        return breaks("sends a message of type " + std::to_string(header.type) + " of " +
                      std::to_string(header.length) + " bytes, more than " + std::to_string(maxMessageBytes));
    }
    // A message of 300 bytes in chunks of 128 comes as 128, 128 and 44. The subtraction cannot
    // wrap: a new length is taken only while the body is empty.
    const std::size_t payloadBytes = std::min<std::size_t>(chunkBytes_, header.length - stream.body.size());
    if (rest.size() < at + payloadBytes) {
        return false;
    }
    if (unfinishedBytes_ + payloadBytes > maxUnfinishedBytes) {
        return breaks("holds more than " + std::to_string(maxUnfinishedBytes) +
                      " bytes in messages under way");
    }
    stream.header = header;
    stream.hasHeader = true;
    stream.body.append(rest.substr(at, payloadBytes));
    unfinishedBytes_ += payloadBytes;
    used_ += at + payloadBytes;
    if (stream.body.size() == header.length) {
        complete(stream, messages);
    }
    // complete() may have found a fault, which must end the loop in join().
    return fault_.empty();
}

// Emptying the stream's body is what lets its next message begin. Chunk size and abort take effect
// here because they govern the chunks right behind them, perhaps in the same bytes.
void IngestAnswers::complete(Stream& stream, std::vector<Message>& messages) {
    unfinishedBytes_ -= stream.body.size();
    Message message{.type = stream.header.type, .body = std::exchange(stream.body, {})};
    const std::string_view body = message.body;
    if (static_cast<Type>(message.type) == Type::setChunkSize) {
        // The top bit is masked out, and a body that is too short counts as 0, which is refused:
        // chunks without payload would never finish a message.
        const std::uint32_t bytes = body.size() < 4 ? 0 : bigEndian(body, 0, 4) & 0x7FFFFFFF;
        if (bytes == 0) {
            breaks("sets no chunk size");
            return;
        }
        chunkBytes_ = bytes;
    } else if (static_cast<Type>(message.type) == Type::abort && body.size() >= 4) {
        // An abort that names its own stream finds the body already empty, so nothing is
        // subtracted twice.
        if (const auto aborted = streams_.find(bigEndian(body, 0, 4)); aborted != streams_.end()) {
            unfinishedBytes_ -= aborted->second.body.size();
            aborted->second.body.clear();
        }
    }
    messages.push_back(std::move(message));
}

// Returns false so that joinChunk() can record the fault and stop in one statement.
bool IngestAnswers::breaks(std::string fault) {
    fault_ = std::move(fault);
    return false;
}

std::string IngestAnswers::faultOf(const Message& message) {
    const auto type = static_cast<Type>(message.type);
    if ((type == Type::windowSize || type == Type::peerBandwidth) && message.body.size() < bandwidthBytes) {
        return "sends a control message of type " + std::to_string(message.type) + " of " +
               std::to_string(message.body.size()) + " bytes";
    }
    const std::string_view values = commandValues(message);
    if (values.empty()) {
        return {};
    }
    const Amf0Reading reading = readAmf0(values, maxNestingLevels);
    const std::string command = "answers with a command ";
    const std::string at = " at its byte " + std::to_string(reading.faultAt);
    switch (reading.fault) {
    case Amf0Reading::Fault::none: return {};
    case Amf0Reading::Fault::cutShort: return command + "whose values run past its end" + at;
    case Amf0Reading::Fault::foreignKind:
        return command + "that holds a value of kind " + kindName(reading.foreignKind) + at +
               ", which is not read";
    case Amf0Reading::Fault::strayEnd: return command + "whose values end before it does" + at;
    case Amf0Reading::Fault::tooDeep:
        return command + "that nests deeper than " + std::to_string(maxNestingLevels) + " levels";
    }
    return {};
}

// Other types pass only as commands that open with a string; a chunk size, for one, has already
// been applied by complete().
bool IngestAnswers::isForLibrtmp(const Message& message) {
    switch (static_cast<Type>(message.type)) {
    case Type::userControl:
    case Type::windowSize:
    case Type::peerBandwidth: return true;
    default: return !commandValues(message).empty();
    }
}

// Messages completed ahead of a broken chunk are still dealt with, and the chunk's fault is
// returned after them.
std::string IngestAnswers::take(RTMP& rtmp, std::string_view bytes) {
    std::vector<Message> messages;
    const bool joined = join(bytes, messages);
    for (Message& message : messages) {
        // Asked before each message, since handing over the one before may have changed either
        // answer.
        if (rtmp.m_bPlaying || !RTMP_IsConnected(&rtmp)) {
            return {};
        }
        if (std::string fault = faultOf(message); !fault.empty()) {
            return fault;
        }
        if (isForLibrtmp(message)) {
            RTMPPacket packet{};
            packet.m_packetType = message.type;
            packet.m_nBodySize = static_cast<std::uint32_t>(message.body.size());
            // The packet borrows the message's bytes, which outlive the call, so it must not be
            // freed as a packet that owns its body.
            packet.m_body = message.body.data();
            RTMP_ClientPacket(&rtmp, &packet);
        }
    }
    return joined ? std::string() : fault_;
}

}  // namespace kx
