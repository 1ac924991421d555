#include "app/Network/Barrage/FrameReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <zlib.h>

#include "app/Network/Barrage/Frame.h"

namespace kx {

FrameReader::FrameReader(CommandHandler onCommand) : onCommand_(std::move(onCommand)) {}

void FrameReader::feed(std::string_view delivery) {
    const bool isBuffered = !baseBuf_.IsEmpty();
    if (isBuffered) {
        baseBuf_.Append(delivery);
    }
    std::string_view rest = isBuffered ? baseBuf_.bytes() : delivery;

    while (rest.size() > FrameHeader::size) {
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
    if (header.inflatedLength > maxFrameBytes) {
        return {};
    }
    uncompressBuf_.SetSize(header.inflatedLength);
    uLongf length = header.inflatedLength;
    const int status = uncompress(reinterpret_cast<Bytef*>(uncompressBuf_.GetBuffer()), &length,
                                  reinterpret_cast<const Bytef*>(payload.data()), payload.size());
    uncompressBuf_.SetSize(status == Z_OK ? length : 0);
    return uncompressBuf_.bytes();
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
