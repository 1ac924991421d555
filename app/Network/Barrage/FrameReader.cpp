#include "app/Network/Barrage/FrameReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

#include <zlib.h>

#include "app/Network/Barrage/Frame.h"

namespace kx {
namespace {

constexpr std::size_t inflateStepBytes = 64 * 1024;
/// UTF-8's byte order mark, which a text may open with and the JSON parser skips.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

/// What Qt's parser keeps of a command, at its highest as measured over texts of every shape: each byte of
/// text costs at most a character of UTF-16, in which the parser keeps every string; a value (an element of
/// an array, or a key or a value of an object) takes an element of its container and, for a string, a length
/// before it, each with room to grow; an array or an object of its own takes its container. Keys, values and
/// containers are counted by the commas, colons and brackets that write them, so that a string that holds
/// such marks counts high.
constexpr std::size_t parsedTextFactor = 2;
constexpr std::size_t parsedValueBytes = 64;
constexpr std::size_t parsedContainerBytes = 160;

/// By the C library's search, which skips the long runs between such marks many bytes at a time.
std::size_t occurrences(std::string_view text, char character) {
    std::size_t count = 0;
    for (std::size_t at = text.find(character); at != std::string_view::npos;
         at = text.find(character, at + 1)) {
        ++count;
    }
    return count;
}

/// Ends the inflation however it ends.
struct Inflation {
    Inflation() : isOpen(inflateInit(&stream) == Z_OK) {}
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;
    ~Inflation() {
        if (isOpen) {
            inflateEnd(&stream);
        }
    }

    z_stream stream{};
    bool isOpen;
};

}  // namespace

FrameReader::FrameReader(CommandHandler onCommand) : onCommand_(std::move(onCommand)) {}

void FrameReader::feed(std::string_view delivery) {
    const bool isBuffered = !baseBuf_.IsEmpty();
    if (isBuffered) {
        baseBuf_.Append(delivery);
    }
    std::string_view rest = isBuffered ? baseBuf_.bytes() : delivery;

    isPaused_ = false;
    while (rest.size() > FrameHeader::size && !isPaused_) {
        const FrameHeader header = FrameHeader::read(rest);
        const std::uint64_t frameBytes = std::uint64_t{header.payloadLength} + FrameHeader::size;
        if (frameBytes > maxFrameBytes) {
            baseBuf_.Clean();
            uncompressBuf_.Clean();
            open_.reset();
            return;
        }
        if (rest.size() < frameBytes) {
            break;
        }
        const std::string_view payload = rest.substr(FrameHeader::size, header.payloadLength);
        if (!open_) {
            open(header, payload);
        }
        if (!dispatch(openText(payload))) {
            return;
        }
        // A pause in the middle of a frame keeps it at the head of the bytes.
        if (open_) {
            break;
        }
        rest.remove_prefix(frameBytes);
    }

    if (rest.empty()) {
        baseBuf_.RemoveAll();
    } else if (isBuffered) {
        baseBuf_.Remove(rest.data());
    } else {
        baseBuf_.Append(rest);
    }
}

void FrameReader::reset() {
    baseBuf_.RemoveAll();
    uncompressBuf_.RemoveAll();
    open_.reset();
    reserve_ = compressedCommandReserve;
    ++resets_;
}

std::string_view FrameReader::textOf(const FrameHeader& header, std::string_view payload) {
    if (header.inflatedLength == 0) {
        return payload;
    }
    if (header.inflatedLength > maxInflatedBytes || !inflateInSteps(payload, header.inflatedLength)) {
        uncompressBuf_.SetSize(0);
    }
    return uncompressBuf_.bytes();
}

// As a one-shot inflation into `limit` bytes would: a payload that holds more fails, one that holds less
// gives what it holds, and whatever follows the end of its data is ignored.
bool FrameReader::inflateInSteps(std::string_view payload, std::size_t limit) {
    Inflation inflation;
    z_stream& stream = inflation.stream;
    if (!inflation.isOpen) {
        return false;
    }
    // zlib does not write to its input, whatever its type says.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
    stream.avail_in = static_cast<uInt>(payload.size());
    uncompressBuf_.SetSize(0);
    for (;;) {
        const std::size_t produced = stream.total_out;
        if (stream.avail_out == 0 && produced < limit) {
            const std::size_t step = std::min(inflateStepBytes, limit - produced);
            uncompressBuf_.SetSize(produced + step);
            stream.next_out = reinterpret_cast<Bytef*>(uncompressBuf_.GetBuffer() + produced);
            stream.avail_out = static_cast<uInt>(step);
        }
        // With no room left, a call still reads the end of the data, or finds that more would follow.
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            uncompressBuf_.SetSize(stream.total_out);
            return true;
        }
        if (status != Z_OK) {
            return false;
        }
    }
}

void FrameReader::open(const FrameHeader& header, std::string_view payload) {
    textOf(header, payload);
    const bool isInflated = header.inflatedLength != 0;
    // A command of a plain frame takes two bytes at the least, a scalar and its comma.
    std::uint64_t bound = std::numeric_limits<std::uint64_t>::max();
    if (isInflated) {
        bound = compressedFrameCommandsPerByte * payload.size() + std::exchange(reserve_, 0);
    }
    open_ = OpenFrame{.isInflated = isInflated, .cursor = {}, .commandsLeft = bound};
}

std::string_view FrameReader::openText(std::string_view payload) const {
    std::string_view text = open_->isInflated ? uncompressBuf_.bytes() : payload;
    // Skipped here, so that an array behind it is still handed on a command at a time.
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    return text;
}

bool FrameReader::dispatch(std::string_view text) {
    const std::uint64_t resetsBefore = resets_;
    if (!JsonArrayCursor::opensArray(text)) {
        close();
        const auto document = QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), std::ssize(text)));
        if (document.isObject()) {
            commandText_ = text;
            onCommand_(document.object());
        }
        return resets_ == resetsBefore;
    }
    for (;;) {
        if (open_->commandsLeft == 0) {
            dropRest(text);
            return true;
        }
        std::string_view element;
        if (open_->cursor.next(text, element) != JsonArrayCursor::Step::element) {
            close();
            return true;
        }
        const bool isSound = dispatchElement(element);
        if (resets_ != resetsBefore) {
            return false;
        }
        if (!isSound) {
            close();
            return true;
        }
        --open_->commandsLeft;
        if (isPaused_) {
            return true;
        }
    }
}

// An element that is not an object is handed on as an empty command, as an array's elements always were.
bool FrameReader::dispatchElement(std::string_view element) {
    QByteArray text = QByteArray::fromRawData(element.data(), std::ssize(element));
    const bool isScalar = element.front() != '{' && element.front() != '[';
    if (isScalar) {
        text = '[' + text + ']';
    }
    const auto document = QJsonDocument::fromJson(text);
    if (document.isNull()) {
        return false;
    }
    commandText_ = element;
    onCommand_(isScalar ? QJsonObject() : document.object());
    return true;
}

std::size_t FrameReader::parsedBytes() const {
    const std::size_t values = 1 + occurrences(commandText_, ',') + occurrences(commandText_, ':');
    const std::size_t containers = occurrences(commandText_, '[') + occurrences(commandText_, '{');
    return commandText_.size() * parsedTextFactor + values * parsedValueBytes +
           containers * parsedContainerBytes;
}

void FrameReader::close() {
    if (open_->isInflated) {
        reserve_ = std::min(open_->commandsLeft, compressedCommandReserve);
    }
    open_.reset();
}

void FrameReader::dropRest(std::string_view text) {
    std::string_view element;
    while (open_->cursor.next(text, element) == JsonArrayCursor::Step::element) {
        ++droppedCommands_;
    }
    close();
}

}  // namespace kx
