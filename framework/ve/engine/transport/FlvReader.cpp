/*
 * Takes FLV apart as it arrives, in pieces of whatever size, and gives each tag as a Message. feed
 * gathers bytes and reads one unit after another: the file header, unless the reader starts at a
 * tag, and then tags. An incomplete unit stays in pending_ and is read again from its start with
 * the next bytes, while malformed bytes end the reading for good.
 */
#include "framework/ve/engine/transport/FlvReader.h"

#include "framework/ve/engine/transport/Bytes.h"

namespace AVE {
namespace {

constexpr std::uint32_t fileHeaderBytes = 9;
constexpr std::uint32_t maxFileHeaderBytes = 1024;
constexpr std::size_t backPointerBytes = 4;

// Both return whether what they read is sound so far; the reader has failed if it is incomplete.
bool readFileHeader(ByteReader& in) {
    const std::string_view signature = in.take(3);
    in.take(2);
    const std::uint32_t size = in.bigEndian(4);
    if (in.failed()) {
        return true;
    }
    // A size below 9 wraps to a huge count and fails the take, but the check below still reports
    // it as malformed rather than incomplete.
    in.take(size - fileHeaderBytes + backPointerBytes);
    return signature == "FLV" && size >= fileHeaderBytes && size <= maxFileHeaderBytes;
}

bool readTag(ByteReader& in, std::deque<Message>& tags) {
    const auto type = static_cast<MessageType>(in.bigEndian(1));
    const std::uint32_t size = in.bigEndian(3);
    const std::uint32_t lowTime = in.bigEndian(3);
    // The highest byte of the time follows its lower three: 00 00 10 01 gives 0x01000010.
    const std::uint32_t timeMs = in.bigEndian(1) << 24 | lowTime;
    in.take(3);
    if (in.failed()) {
        return true;
    }
    // Checked before the payload is there, so that no bytes are gathered for a tag that will be
    // refused.
    if (size > Message::maxBytes ||
        (type != MessageType::audio && type != MessageType::video && type != MessageType::data)) {
        return false;
    }
    const std::string_view payload = in.take(size);
    in.take(backPointerBytes);
    if (!in.failed()) {
        tags.push_back({type, timeMs, std::string(payload)});
    }
    return true;
}

}  // namespace

bool FlvReader::feed(std::string_view bytes, std::deque<Message>& tags) {
    pending_ += bytes;
    std::string_view rest = pending_;
    for (ByteReader in(rest); !broken_; rest = in.rest()) {
        broken_ = !(inTags_ ? readTag(in, tags) : readFileHeader(in));
        if (broken_ || in.failed()) {
            break;
        }
        // Set only after a whole header, since hasReadHeader reports it.
        inTags_ = true;
    }
    pending_.erase(0, pending_.size() - rest.size());
    return !broken_;
}

}  // namespace AVE
