#include "app/Network/Barrage/FrameReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include <zlib.h>

#include "app/Network/Barrage/Frame.h"

namespace kx {
namespace {

constexpr std::size_t inflateStepBytes = 64 * 1024;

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
            return;
        }
        if (rest.size() < frameBytes) {
            break;
        }
        if (!dispatch(textOf(header, rest.substr(FrameHeader::size, header.payloadLength)))) {
            return;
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

bool FrameReader::dispatch(std::string_view text) {
    const auto document = QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), std::ssize(text)));
    const std::uint64_t resetsBefore = resets_;
    if (document.isObject()) {
        onCommand_(document.object());
    }
    const QJsonArray commands = document.array();
    for (auto command = commands.begin(); command != commands.end() && resets_ == resetsBefore; ++command) {
        onCommand_(command->toObject());
    }
    return resets_ == resetsBefore;
}

}  // namespace kx
