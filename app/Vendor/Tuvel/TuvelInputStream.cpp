#include "app/Vendor/Tuvel/TuvelInputStream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

namespace kx {
namespace {

// Escaped as browsers do, so that a file's name cannot end the header field.
QString quoted(QString text) {
    return '"' + text.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A") + '"';
}

TuvelInputStream::Headers formHeaders(const QString& name, const QString& filename,
                                      const QString& contentType) {
    TuvelInputStream::Headers headers{
        {"Content-Disposition",
         "form-data; name=" + quoted(name) + (filename.isEmpty() ? "" : "; filename=" + quoted(filename))}};
    if (!contentType.isEmpty()) {
        headers.emplaceBack("Content-Type", contentType);
    }
    return headers;
}

QString contentTypeOf(const QString& file, QMimeDatabase::MatchMode mode = QMimeDatabase::MatchExtension) {
    return QMimeDatabase().mimeTypeForFile(file, mode).name();
}

}  // namespace

TuvelInputStream::TuvelInputStream()
    : boundary_(QUuid::createUuid().toByteArray(QUuid::Id128)),
      footer_("--" + boundary_ + "--\r\n"),
      length_(footer_.size()) {}

void TuvelInputStream::addPartWithString(const QString& name, const QString& string) {
    addPartWithHeadersString(formHeaders(name, {}, {}), string);
}

void TuvelInputStream::addPartWithData(const QString& name, const QByteArray& data,
                                       const QString& contentType, const QString& filename) {
    addBytes(formHeaders(name, filename, contentType), data);
}

void TuvelInputStream::addPartWithPath(const QString& name, const QString& path, const QString& filename) {
    addPartWithHeadersPath(
        formHeaders(name, filename.isEmpty() ? QFileInfo(path).fileName() : filename, contentTypeOf(path)),
        path);
}

void TuvelInputStream::addPartWithStream(const QString& name, const QString& filename,
                                         std::unique_ptr<QIODevice> stream, qint64 streamLength) {
    addPart(formHeaders(name, filename, contentTypeOf(filename)), std::move(stream), streamLength);
}

void TuvelInputStream::addPartWithAsset(const QString& name, const QString& asset) {
    addPartWithHeadersPath(
        formHeaders(name, QFileInfo(asset).fileName(), contentTypeOf(asset, QMimeDatabase::MatchContent)),
        asset);
}

void TuvelInputStream::addPartWithHeadersString(const Headers& headers, const QString& string) {
    addBytes(headers, string.toUtf8());
}

void TuvelInputStream::addPartWithHeadersPath(const Headers& headers, const QString& path) {
    addPart(headers, std::make_unique<QFile>(path), QFileInfo(path).size());
}

void TuvelInputStream::addBytes(const Headers& headers, const QByteArray& bytes) {
    auto body = std::make_unique<QBuffer>();
    body->setData(bytes);
    addPart(headers, std::move(body), bytes.size());
}

void TuvelInputStream::addPart(const Headers& headers, std::unique_ptr<QIODevice> body, qint64 bodyLength) {
    length_ += parts_.emplace_back(boundary_, headers, std::move(body), bodyLength).length();
}

qint64 TuvelInputStream::readData(char* buffer, qint64 room) {
    qint64 count = 0;
    while (!hasFailed_ && count < room && currentPart_ < parts_.size()) {
        TuvelMultipartElement& part = parts_[currentPart_];
        count += part.read(buffer + count, room - count);
        if (part.isDelivered()) {
            ++currentPart_;
        } else if (count < room) {
            hasFailed_ = true;
            setErrorString("a source of the upload is unreadable or shorter than announced");
            if (onSourceFailed) {
                onSourceFailed();
            }
        }
    }
    if (hasFailed_ || delivered_ == length_) {
        return -1;
    }
    if (currentPart_ == parts_.size()) {
        const qint64 left = length_ - delivered_ - count;
        const qint64 size = std::min(left, room - count);
        std::copy_n(footer_.constEnd() - left, size, buffer + count);
        count += size;
    }
    delivered_ += count;
    return count;
}

}  // namespace kx
