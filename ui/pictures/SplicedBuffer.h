// A file in memory read without some of its byte ranges, as though they had never been in it: how a decoder
// is given a picture without the metadata that the scan set aside (PictureFile), without a copy of the rest.
// Lives on the thread that reads it.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <utility>
#include <vector>

namespace ui {

class SplicedBuffer : public QIODevice {
public:
    /// Offsets into the file, from and to.
    using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

    /// `left` in order and apart, each within `bytes`. Open for reading.
    SplicedBuffer(QByteArray bytes, const Ranges& left);

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        qint64 at = 0;  ///< Where it begins in what is read.
        qsizetype from = 0;
        qsizetype size = 0;
    };

    const QByteArray bytes_;
    /// What is read, in order: the file between the ranges left out.
    std::vector<Piece> pieces_;
    qint64 size_ = 0;
};

}  // namespace ui
