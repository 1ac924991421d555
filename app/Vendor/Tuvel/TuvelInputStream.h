// A multipart/form-data body whose length is known at once, and whose files are read only as it is. One
// thread at a time: an upload builds it on the main thread and hands it to the thread that sends it.
//
// Add the parts, then open it for reading.
#pragma once

#include <functional>
#include <vector>

#include "app/Vendor/Tuvel/TuvelMultipartElement.h"

namespace kx {

class TuvelInputStream : public QIODevice {
public:
    using Headers = TuvelMultipartElement::Headers;
    static constexpr auto octetStream = "application/octet-stream";

    TuvelInputStream();

    /// A source could not be read, or was shorter than announced. Every later read fails.
    std::function<void()> onSourceFailed;

    void addPartWithString(const QString& name, const QString& string);
    void addPartWithData(const QString& name, const QByteArray& data,
                         const QString& contentType = octetStream, const QString& filename = {});
    /// In these two the content type follows from the extension of the path, and of the file name.
    void addPartWithPath(const QString& name, const QString& path, const QString& filename = {});
    void addPartWithStream(const QString& name, const QString& filename, std::unique_ptr<QIODevice> stream,
                           qint64 streamLength);
    void addPartWithAsset(const QString& name, const QString& asset);
    void addPartWithHeadersString(const Headers& headers, const QString& string);
    void addPartWithHeadersPath(const Headers& headers, const QString& path);

    const QByteArray& boundary() const { return boundary_; }
    qint64 length() const { return length_; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return length_ - delivered_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* buffer, qint64 room) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void addBytes(const Headers& headers, const QByteArray& bytes);
    void addPart(const Headers& headers, std::unique_ptr<QIODevice> body, qint64 bodyLength);

    const QByteArray boundary_;
    const QByteArray footer_;
    std::vector<TuvelMultipartElement> parts_;
    std::size_t currentPart_ = 0;
    qint64 length_;
    qint64 delivered_ = 0;
    bool hasFailed_ = false;
};

}  // namespace kx
