// Keeps replies by request path, in memory and in files that outlive the process. Any thread.
#pragma once

#include <QCache>
#include <QDateTime>
#include <QJsonObject>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/core/SerialQueue.h"

namespace kx {

class KXResponseCache {
public:
    KXResponseCache();

    /// A key as a file name, and back.
    static QString encodedString(const QString& key);
    static QString decodedString(const QString& name);

    /// In memory at once, in its file a little later.
    void setObject(const QJsonObject& object, const QString& key);
    std::optional<QJsonObject> objectForKey(const QString& key) const;

    void removeObjectForKey(const QString& key);
    void removeAllObjects();

    /// Deletes the files that were written before `date`; the memory keeps its entries.
    void trimToDate(const QDateTime& date);

private:
    void createCachesDirectory() const;
    std::filesystem::path fileFor(const QString& key) const;

    const std::filesystem::path cachePath_;
    mutable std::mutex mutex_;
    QCache<QString, QJsonObject> memoryCache_;
    /// Every change of the files goes through it, so that a removal cannot overtake a write.
    platform::SerialQueue queue_{"KXFileProcessingQueue"};
};

}  // namespace kx
