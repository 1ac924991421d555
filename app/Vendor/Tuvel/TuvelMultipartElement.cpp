#include "app/Vendor/Tuvel/TuvelMultipartElement.h"

#include <algorithm>

namespace kx {
namespace {

constexpr QByteArrayView lineEnd = "\r\n";

}  // namespace

TuvelMultipartElement::TuvelMultipartElement(const QByteArray& boundary, const Headers& headers,
                                             std::unique_ptr<QIODevice> body, qint64 bodyLength)
    : headers_("--" + boundary), body_(std::move(body)), bodyLength_(bodyLength) {
    headers_.append(lineEnd);
    for (const auto& [name, value] : headers) {
        headers_.append((name + ": " + value).toUtf8()).append(lineEnd);
    }
    headers_.append(lineEnd);
    if (!body_->isOpen()) {
        body_->open(QIODevice::ReadOnly);
    }
}

qint64 TuvelMultipartElement::length() const {
    return headers_.size() + bodyLength_ + lineEnd.size();
}

qint64 TuvelMultipartElement::read(char* buffer, qint64 room) {
    const qint64 bodyEnd = headers_.size() + bodyLength_;
    qint64 count = 0;
    const auto copy = [&](QByteArrayView rest) {
        const qint64 size = std::min<qint64>(rest.size(), room - count);
        std::copy_n(rest.data(), size, buffer + count);
        return size;
    };
    while (count < room && !isDelivered()) {
        qint64 size = 0;
        if (delivered_ < headers_.size()) {
            size = copy(QByteArrayView(headers_).sliced(delivered_));
        } else if (!body_->isReadable()) {
            break;
        } else if (delivered_ < bodyEnd) {
            size = body_->read(buffer + count, std::min(room - count, bodyEnd - delivered_));
        } else {
            size = copy(lineEnd.sliced(delivered_ - bodyEnd));
        }
        if (size <= 0) {
            break;
        }
        delivered_ += size;
        count += size;
    }
    return count;
}

}  // namespace kx
