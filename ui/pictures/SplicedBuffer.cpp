/*
 * Turns the ranges left out into the pieces kept between them, each with its offset in the joined
 * stream; a read finds the piece under the position and copies on across the gaps.
 */
#include "ui/pictures/SplicedBuffer.h"

#include <algorithm>
#include <cstring>

namespace ui {

SplicedBuffer::SplicedBuffer(QByteArray bytes, const Ranges& left) : bytes_(std::move(bytes)) {
    qsizetype from = 0;
    const auto keep = [this](qsizetype start, qsizetype end) {
        if (end > start) {
            // Ten bytes without 2 to 5 give {0, 0, 2} and {2, 5, 5}, so size_ ends at 7.
            pieces_.push_back({size_, start, end - start});
            size_ += end - start;
        }
    };
    for (const auto& [start, end] : left) {
        keep(from, start);
        from = end;
    }
    keep(from, bytes_.size());
    open(QIODevice::ReadOnly);
}

qint64 SplicedBuffer::readData(char* data, qint64 maxSize) {
    const qint64 start = pos();
    if (start >= size_) {
        return 0;
    }
    // The last piece that begins at or before where reading goes on.
    auto piece = std::ranges::upper_bound(pieces_, start, {}, &Piece::at);
    // Stays in range: with start below size_ there is a piece, and the first begins at 0.
    --piece;
    qint64 read = 0;
    for (qint64 at = start - piece->at; piece != pieces_.end() && read < maxSize; ++piece, at = 0) {
        const qint64 count = std::min<qint64>(piece->size - at, maxSize - read);
        std::memcpy(data + read, bytes_.constData() + piece->from + at, count);
        read += count;
    }
    return read;
}

}  // namespace ui
