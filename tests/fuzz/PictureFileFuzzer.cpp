// A picture from outside: its scan either refuses it or sets aside ranges that lie in order within the file,
// and the decoder, given the rest, either decodes it within the size asked or fails.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "ui/pictures/PictureFile.h"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

/// What the decoder reads is the file without the ranges set aside, read in pieces of any size.
void checkSpliced(const QByteArray& bytes, const ui::PictureFile& file) {
    QByteArray expected;
    qsizetype from = 0;
    for (const auto& [start, end] : file.leftOut) {
        check(start >= from && end > start && end <= bytes.size());
        expected += bytes.sliced(from, start - from);
        from = end;
    }
    expected += bytes.sliced(from);
    ui::SplicedBuffer buffer(bytes, file.leftOut);
    check(buffer.size() == expected.size());
    QByteArray read;
    for (qint64 piece = 1; !buffer.atEnd(); piece = piece * 3 + 1) {
        read += buffer.read(piece);
    }
    check(read == expected);
    check(buffer.seek(expected.size() / 2) && buffer.readAll() == expected.sliced(expected.size() / 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ui::PictureFile file = ui::scanPicture(bytes);
    checkSpliced(bytes, file);
    constexpr QSize shown(64, 64);
    const ui::DecodedPicture picture = ui::decodePicture(bytes, shown);
    check(picture.image.isNull() != picture.fault.isEmpty());
    return 0;
}
