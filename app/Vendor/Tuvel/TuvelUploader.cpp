#include "app/Vendor/Tuvel/TuvelUploader.h"

#include "app/Vendor/Tuvel/TuvelInputStream.h"

namespace kx {

bool TuvelUploader::startUploadWithURL(const QUrl& url) {
    uploadUrl_ = url;
    return start();
}

QNetworkReply* TuvelUploader::send(QNetworkAccessManager& session, TuvelFile& file) {
    constexpr auto partName = "file";
    auto* body = new TuvelInputStream;
    if (!file.path.isEmpty()) {
        body->addPartWithPath(partName, file.path);
    }
    if (file.rawData) {
        body->addPartWithData(partName, *file.rawData);
    }
    if (!file.asset.isEmpty()) {
        body->addPartWithAsset(partName, file.asset);
    }
    body->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    file.totalBytes = body->length();

    QNetworkRequest request = requestFor(uploadUrl_);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body->boundary());
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->length());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* const reply = session.post(request, body);
    body->setParent(reply);
    body->onSourceFailed = [reply] {
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    return reply;
}

}  // namespace kx
