#include "ui/pictures/WebImageLoader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <algorithm>
#include <filesystem>

#include "platform/core/Timer.h"
#include "platform/storage/Folders.h"
#include "ui/core/Calls.h"
#include "ui/core/TlsTrust.h"
#include "ui/pictures/PictureWorkers.h"

namespace ui {
namespace {

constexpr qsizetype memoryBytes = 64 << 20;
constexpr qint64 maxFileBytes = WebImageLoader::maxFileBytes;
constexpr int timeoutMs = 15'000;
/// However steadily a server trickles a picture in, the load ends here.
constexpr platform::Duration deadline = std::chrono::milliseconds(4 * timeoutMs);

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

/// The cache lays out all its folders at once, open to everyone as Qt makes them; its files are owner-only.
void keepPrivate(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_directory(ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        }
    }
}

/// Without what may be private: the query, the user and the fragment.
QString placeOf(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

/// Keeps what it is asked to keep only where the answer says how long it is, and that is no more than
/// maxDiskFileBytes: its writes are the main thread's.
class SmallFilesCache : public QNetworkDiskCache {
public:
    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override {
        for (const auto& [name, value] : metaData.rawHeaders()) {
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                bool isNumber = false;
                const qint64 length = value.trimmed().toLongLong(&isNumber);
                return isNumber && length <= WebImageLoader::maxDiskFileBytes
                           ? QNetworkDiskCache::prepare(metaData)
                           : nullptr;
            }
        }
        return nullptr;
    }
};

/// A copy for a worker that shares nothing: the widgets let go of their shares of a text in Qt's own code,
/// where a thread checker does not see the count that orders them with the worker's.
QString unshared(const QString& text) {
    return QString(text.constData(), text.size());
}

/// Worker thread: the pieces of a file joined, once.
QByteArray joined(const std::vector<QByteArray>& pieces) {
    if (pieces.size() == 1) {
        return pieces.front();
    }
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    QByteArray file;
    file.reserve(size);
    for (const QByteArray& piece : pieces) {
        file += piece;
    }
    return file;
}

/// Worker thread: one file at each size asked of it, until one is refused.
std::vector<DecodedPicture> decodeAll(const QByteArray& file, const std::vector<QSize>& sizes) {
    std::vector<DecodedPicture> pictures;
    for (const QSize& size : sizes) {
        pictures.push_back(decodePicture(file, size));
        if (!pictures.back().fault.isEmpty()) {
            break;
        }
    }
    return pictures;
}

}  // namespace

WebImageLoader& WebImageLoader::shared() {
    static auto* instance = new WebImageLoader(QCoreApplication::instance());
    return *instance;
}

WebImageLoader::WebImageLoader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), memory_(memoryBytes) {
    auto* disk = new SmallFilesCache;
    const auto folder = platform::folders::caches() / "images";
    disk->setCacheDirectory(QString::fromStdString(folder));
    keepPrivate(folder);
    network_->setCache(disk);
}

void WebImageLoader::load(const QString& url, QObject* owner, Done done, QSize shownPixels) {
    if (const WebImage* image = cached(url, shownPixels); image || !isWebAddress(QUrl(url))) {
        post(owner, [done, result = image ? *image : WebImage()] { done(result); });
        return;
    }
    const bool isFirst = !fetches_.contains(url);
    const auto gone =
        owner ? connect(owner, &QObject::destroyed, this, [this, url, owner] { ownerGone(url, owner); })
              : QMetaObject::Connection();
    fetches_[url].waiting.push_back({shownPixels, owner, guarded(owner, std::move(done)), gone});
    if (isFirst) {
        request(url);
    }
}

// A file that has come is never decoded for nobody (decodeWaiting); one still on its way stops coming. Not
// at once: a view that asks for its address again goes first, and keeps the request.
void WebImageLoader::ownerGone(const QString& url, const QObject* owner) {
    const auto fetch = fetches_.find(url);
    if (fetch == fetches_.end() || !fetch->reply) {
        return;
    }
    std::erase_if(fetch->waiting,
                  [owner](const Waiting& waiter) { return waiter.owner.isNull() || waiter.owner == owner; });
    if (fetch->waiting.empty()) {
        QMetaObject::invokeMethod(
            this,
            [this, url, reply = fetch->reply] {
                const auto unwanted = fetches_.find(url);
                if (reply && unwanted != fetches_.end() && unwanted->reply == reply &&
                    unwanted->waiting.empty()) {
                    fetches_.erase(unwanted);
                    reply->abort();
                }
            },
            Qt::QueuedConnection);
    }
}

std::vector<WebImageLoader::Waiting> WebImageLoader::release(Fetch fetch) {
    for (const Waiting& waiter : fetch.waiting) {
        disconnect(waiter.gone);
    }
    return std::move(fetch.waiting);
}

void WebImageLoader::forget(const QString& url) {
    for (const QString& key : memory_.keys()) {
        if (key.startsWith(url + '\n')) {
            memory_.remove(key);
        }
    }
    network_->cache()->remove(QUrl(url));
}

QString WebImageLoader::memoryKey(const QString& url, QSize shownPixels) {
    return url + '\n' + QString::number(shownPixels.width()) + 'x' + QString::number(shownPixels.height());
}

void WebImageLoader::request(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(timeoutMs);
    if (request.url().scheme() == "https") {
        request.setSslConfiguration(trustedTlsConfiguration());
    }
    QNetworkReply* reply = network_->get(request);
    gather(url, reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received) {
        if (received > maxFileBytes) {
            reply->abort();
        }
    });
    // Dies with the reply's connection below, and with it the timer.
    auto timer = std::make_shared<platform::Timer>();
    timer->start(deadline, [reply = QPointer(reply)] {
        if (reply) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply, timer] {
        timer->cancel();
        finish(url, *reply);
    });
}

// Each piece as it comes, a copy of a few kilobytes in a turn: the whole file is never copied on the main
// thread, where a hundred files that end at once would make one long turn. A worker joins the pieces.
void WebImageLoader::gather(const QString& url, QNetworkReply* reply) {
    fetches_[url].reply = reply;
    connect(reply, &QIODevice::readyRead, this, [this, url, reply] {
        const auto fetch = fetches_.find(url);
        if (fetch != fetches_.end() && fetch->reply == reply) {
            fetch->pieces.push_back(reply->readAll());
        }
    });
}

void WebImageLoader::finish(const QString& url, QNetworkReply& reply) {
    reply.deleteLater();
    const auto fetch = fetches_.find(url);
    // A load that nobody waits for any more, ended and perhaps asked for again since.
    if (fetch == fetches_.end() || fetch->reply != &reply) {
        return;
    }
    fetch->reply = nullptr;
    if (reply.bytesAvailable() > 0) {
        fetch->pieces.push_back(reply.readAll());
    }
    const bool hasFile =
        std::ranges::any_of(fetch->pieces, [](const QByteArray& piece) { return !piece.isEmpty(); });
    if (reply.error() != QNetworkReply::NoError || !hasFile) {
        forget(url);
        for (const Waiting& waiter : release(fetches_.take(url))) {
            waiter.done({});
        }
        return;
    }
    toDecode_.push_back(url);
    decodeWaiting();
}

// A file is decoded once for each size that is asked of it; one that is refused is refused once.
void WebImageLoader::decodeWaiting() {
    while (decoding_ < PictureWorkers::threadCount && !toDecode_.empty()) {
        const QString url = toDecode_.front();
        toDecode_.pop_front();
        Fetch& fetch = fetches_[url];
        std::erase_if(fetch.waiting, [](const Waiting& waiter) { return waiter.owner.isNull(); });
        std::vector<QSize> sizes;
        for (const Waiting& waiter : fetch.waiting) {
            if (std::ranges::find(sizes, waiter.shownPixels) == sizes.end()) {
                sizes.push_back(waiter.shownPixels);
            }
        }
        if (sizes.empty()) {
            release(fetches_.take(url));
            continue;
        }
        ++decoding_;
        auto work = [this, url = unshared(url), sizes, file = fetch.file,
                     pieces = std::move(fetch.pieces)]() -> platform::Job {
            QByteArray whole = file.isEmpty() ? joined(pieces) : file;
            return [this, url, sizes, pictures = decodeAll(whole, sizes), whole]() mutable {
                decoded(url, sizes, std::move(pictures), std::move(whole));
            };
        };
        PictureWorkers::shared().run(this, std::move(work));
        fetch.pieces.clear();
    }
}

void WebImageLoader::decoded(const QString& url, const std::vector<QSize>& sizes,
                             std::vector<DecodedPicture> pictures, QByteArray file) {
    --decoding_;
    Fetch& fetch = fetches_[url];
    fetch.file = std::move(file);
    std::vector<std::pair<Done, WebImage>> calls;
    if (!pictures.back().fault.isEmpty()) {
        qWarning(
            "%s",
            qUtf8Printable(
                QString("A picture is not shown, being %1: %2").arg(pictures.back().fault, placeOf(url))));
        forget(url);
        for (Waiting& waiter : release(fetches_.take(url))) {
            calls.emplace_back(std::move(waiter.done), WebImage());
        }
    } else {
        QHash<QString, WebImage> images;
        for (std::size_t index = 0; index < sizes.size(); ++index) {
            DecodedPicture& picture = pictures[index];
            WebImage image{QPixmap::fromImage(std::move(picture.image)),
                           picture.isAnimated ? fetch.file : QByteArray(), picture.size, picture.decodeBytes};
            // Its size in points stays the file's, for what places it by that.
            image.picture.setDevicePixelRatio(static_cast<double>(image.picture.width()) /
                                              picture.size.width());
            const QString key = memoryKey(url, sizes[index]);
            const qsizetype pixels = qsizetype{image.picture.width()} * image.picture.height();
            memory_.insert(key, new WebImage(image),
                           pixels * image.picture.depth() / 8 + image.animation.size());
            images.insert(key, image);
        }
        // Those that asked for another size while these were decoded wait for another turn.
        std::vector<Waiting> later;
        for (Waiting& waiter : fetch.waiting) {
            const auto image = images.constFind(memoryKey(url, waiter.shownPixels));
            if (image != images.cend()) {
                disconnect(waiter.gone);
                calls.emplace_back(std::move(waiter.done), *image);
            } else {
                later.push_back(std::move(waiter));
            }
        }
        if (later.empty()) {
            release(fetches_.take(url));
        } else {
            fetch.waiting = std::move(later);
            toDecode_.push_back(url);
        }
    }
    decodeWaiting();
    for (const auto& [done, image] : calls) {
        done(image);
    }
}

}  // namespace ui
