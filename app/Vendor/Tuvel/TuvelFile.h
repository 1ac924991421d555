// One file to send or fetch, with the size and times of its latest transfer. Main thread.
#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace kx {

struct TuvelFile {
    static std::shared_ptr<TuvelFile> withPath(const QString& path) {
        return std::make_shared<TuvelFile>(TuvelFile{.path = path});
    }
    static std::shared_ptr<TuvelFile> withAsset(const QString& asset) {
        return std::make_shared<TuvelFile>(TuvelFile{.asset = asset});
    }
    static std::shared_ptr<TuvelFile> withFileData(const QByteArray& data, const QString& key = {}) {
        return std::make_shared<TuvelFile>(TuvelFile{.key = key, .mimeType = "image/jpeg", .rawData = data});
    }

    QString asset;  ///< A picture of the photo library, which is a file.
    QString key;    ///< Neither this nor the type is sent.
    QString url;    ///< For a download.
    QString mimeType;
    QString path;
    std::optional<QByteArray> rawData;
    qint64 totalBytes = 0;  ///< Of the whole request body.
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point endTime;
};

}  // namespace kx
