#include "app/Network/Api/Client/KXResponseCache.h"

#include <QDir>
#include <QUrl>

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Url.h"
#include "app/Common/Log/Logger.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace kx {
namespace {

void logFailure(const QString& text) {
    logLine("<KXRequestManager> - " + text);
}

void logIfFailed(const char* text, const std::error_code& error) {
    if (error) {
        logFailure(text + QString::fromStdString(error.message()));
    }
}

}  // namespace

KXResponseCache::KXResponseCache() : cachePath_(platform::folders::caches() / "requestCacheDirectory") {
    createCachesDirectory();
}

QString KXResponseCache::encodedString(const QString& key) {
    return urlEscapeString(key).replace('.', "%2E").replace(':', "%3A").replace('/', "%2F");
}

QString KXResponseCache::decodedString(const QString& name) {
    return QUrl::fromPercentEncoding(name.toUtf8());
}

void KXResponseCache::setObject(const QJsonObject& object, const QString& key) {
    const std::lock_guard lock(mutex_);
    memoryCache_.insert(key, new QJsonObject(object));
    queue_.post([file = fileFor(key), content = compactJson(object).toStdString()] {
        if (!platform::writeFile(file, content)) {
            logFailure("set object to file failed");
        }
    });
}

std::optional<QJsonObject> KXResponseCache::objectForKey(const QString& key) const {
    const std::lock_guard lock(mutex_);
    if (const QJsonObject* object = memoryCache_.object(key)) {
        return *object;
    }
    const QJsonValue stored =
        parseJson(QByteArray::fromStdString(platform::readFile(fileFor(key)).value_or("")));
    return stored.isObject() ? std::optional(stored.toObject()) : std::nullopt;
}

void KXResponseCache::removeObjectForKey(const QString& key) {
    const std::lock_guard lock(mutex_);
    memoryCache_.remove(key);
    if (key.isEmpty()) {
        return;  // Its file would be the folder itself.
    }
    queue_.sync([file = fileFor(key)] {
        std::error_code error;
        std::filesystem::remove(file, error);
        logIfFailed("remove item failed with error:", error);
    });
}

void KXResponseCache::removeAllObjects() {
    const std::lock_guard lock(mutex_);
    memoryCache_.clear();
    queue_.sync([this] {
        std::error_code error;
        std::filesystem::remove_all(cachePath_, error);
        logIfFailed("remove cache directory failed with error:", error);
        createCachesDirectory();
    });
}

void KXResponseCache::trimToDate(const QDateTime& date) {
    queue_.post([path = cachePath_, date] {
        const QDir folder(path);
        if (!folder.isReadable()) {
            logFailure("get files error:cannot read " + folder.path());
        }
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
            if (file.lastModified() < date) {
                QFile::remove(file.filePath());
            }
        }
    });
}

void KXResponseCache::createCachesDirectory() const {
    if (!platform::createPrivateFolder(cachePath_)) {
        logFailure("create cache directory failed with error:cannot create " + QDir(cachePath_).path());
    }
}

std::filesystem::path KXResponseCache::fileFor(const QString& key) const {
    return cachePath_ / encodedString(key).toStdString();
}

}  // namespace kx
