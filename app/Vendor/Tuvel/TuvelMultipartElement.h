// One part of a form: its header block, its body and a line end, read piece by piece. One thread at a time.
#pragma once

#include <QIODevice>
#include <QList>
#include <memory>

namespace kx {

class TuvelMultipartElement {
public:
    using Headers = QList<std::pair<QString, QString>>;

    /// Opens `body`, which is to give `bodyLength` bytes.
    TuvelMultipartElement(const QByteArray& boundary, const Headers& headers, std::unique_ptr<QIODevice> body,
                          qint64 bodyLength);

    qint64 length() const;
    bool isDelivered() const { return delivered_ == length(); }

    /// Gives less than `room` only at the part's end, or when its body has run dry before that.
    qint64 read(char* buffer, qint64 room);

private:
    QByteArray headers_;
    std::unique_ptr<QIODevice> body_;
    qint64 bodyLength_;
    qint64 delivered_ = 0;
};

}  // namespace kx
