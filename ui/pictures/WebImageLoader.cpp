#include "ui/pictures/WebImageLoader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkDiskCache>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/core/Timer.h"
#include "platform/storage/Folders.h"
#include "ui/core/Calls.h"
#include "ui/core/WebRequest.h"
#include "ui/pictures/PictureWorkers.h"

namespace ui {
namespace {

constexpr qsizetype memoryBytes = 64 << 20;
constexpr platform::Duration timeout = std::chrono::seconds(15);
/// However steadily a server trickles a picture in, the load ends here.
constexpr platform::Duration deadline = 4 * timeout;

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

QString hostOf(const QString& url) {
    const QUrl address(url);
    return address.host() + ':' + QString::number(address.port(address.scheme() == "https" ? 443 : 80));
}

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
    : QObject(parent), disk_(new QNetworkDiskCache(this)), memory_(memoryBytes) {
    const auto folder = platform::folders::caches() / "images";
    disk_->setCacheDirectory(QString::fromStdString(folder));
    keepPrivate(folder);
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
    Fetch& fetch = fetches_[url];
    fetch.waiting.push_back({shownPixels, owner, guarded(owner, std::move(done)), gone});
    if (isFirst) {
        fetch.host = hostOf(url);
        fetch.turn = ++turns_;
        fetch.isOnDisk = disk_->metaData(QUrl(url)).isValid();
        toStart_.push_back(url);
        startWaiting();
    }
}

// A file that has come is never decoded for nobody (decodeWaiting); one still on its way stops coming. Not
// at once: a view that asks for its address again goes first, and keeps the request.
void WebImageLoader::ownerGone(const QString& url, const QObject* owner) {
    const auto fetch = fetches_.find(url);
    if (fetch == fetches_.end() || !fetch->request) {
        return;
    }
    std::erase_if(fetch->waiting,
                  [owner](const Waiting& waiter) { return waiter.owner.isNull() || waiter.owner == owner; });
    if (fetch->waiting.empty()) {
        QMetaObject::invokeMethod(
            this,
            [this, url, request = fetch->request] {
                const auto unwanted = fetches_.find(url);
                if (request && unwanted != fetches_.end() && unwanted->request == request &&
                    unwanted->waiting.empty()) {
                    end(url);
                    request->cancel();
                }
            },
            Qt::QueuedConnection);
    }
}

std::vector<WebImageLoader::Waiting> WebImageLoader::end(const QString& url) {
    Fetch fetch = fetches_.take(url);
    onTheirWayBytes_ -= fetch.heldBytes;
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
    disk_->remove(QUrl(url));
}

QString WebImageLoader::memoryKey(const QString& url, QSize shownPixels) {
    return url + '\n' + QString::number(shownPixels.width()) + 'x' + QString::number(shownPixels.height());
}

void WebImageLoader::hold(Fetch& fetch, qint64 bytes) {
    onTheirWayBytes_ += bytes - fetch.heldBytes;
    fetch.heldBytes = bytes;
}

// In the order asked. One whose host runs its most is passed over for now; one that does not fit stops all
// behind it, so that small files do not pass a large one for ever. Those that nobody waits for any more are
// dropped unasked.
void WebImageLoader::startWaiting() {
    for (auto next = toStart_.begin(); next != toStart_.end();) {
        const QString url = *next;
        const auto fetch = fetches_.find(url);
        if (fetch != fetches_.end() && !fetch->isStarted) {
            std::erase_if(fetch->waiting, [](const Waiting& waiter) { return waiter.owner.isNull(); });
        }
        if (fetch == fetches_.end() || fetch->isStarted || fetch->waiting.empty()) {
            if (fetch != fetches_.end() && !fetch->isStarted) {
                end(url);
            }
            next = toStart_.erase(next);
            continue;
        }
        if (fetch->isOnDisk) {
            if (onTheirWayBytes_ + maxDiskFileBytes > maxOnTheirWayBytes) {
                break;
            }
            if (readFromDisk(url)) {
                next = toStart_.erase(next);
                continue;
            }
            fetch->isOnDisk = false;
        }
        if (onTheirWayBytes_ + fetch->neededBytes > maxOnTheirWayBytes) {
            break;
        }
        if (hostLoads_.value(fetch->host) >= maxLoadsPerHost) {
            ++next;
            continue;
        }
        next = toStart_.erase(next);
        this->fetch(url);
    }
}

// A file in the disk cache is taken as it is, however old.
bool WebImageLoader::readFromDisk(const QString& url) {
    const std::unique_ptr<QIODevice> cached(disk_->data(QUrl(url)));
    QByteArray file = cached ? cached->read(maxDiskFileBytes + 1) : QByteArray();
    if (file.isEmpty() || file.size() > maxDiskFileBytes) {
        disk_->remove(QUrl(url));
        return false;
    }
    Fetch& fetch = fetches_[url];
    fetch.isStarted = true;
    hold(fetch, file.size());
    // As a load from the network would: later.
    post(this, [this, url, file = std::move(file)]() mutable { arrived(url, std::move(file)); });
    return true;
}

void WebImageLoader::fetch(const QString& url) {
    auto* request = new WebRequest({.url = QUrl(url), .mayWait = true}, maxFileBytes, this);
    Fetch& fetch = fetches_[url];
    fetch.request = request;
    fetch.isStarted = true;
    hold(fetch, fetch.neededBytes);
    const QString host = fetch.host;
    ++hostLoads_[host];
    // The request owns its timers through its callbacks, and they end it at once, connection and all.
    struct Timers {
        platform::Timer idle;
        platform::Timer deadline;
    };
    auto timers = std::make_shared<Timers>();
    const auto restartIdle = [request, timers = timers.get()] {
        timers->idle.start(timeout,
                           [request] { request->cancel(WebRequest::Failure::connection, "timed out"); });
    };
    // A load that waits for a connection of its host has not started: its time counts from then.
    request->onStarted = [request, timers = timers.get(), restartIdle] {
        restartIdle();
        timers->deadline.start(
            deadline, [request] { request->cancel(WebRequest::Failure::connection, "past its deadline"); });
    };
    request->onHead = [this, url, request] { fitHold(url, *request); };
    request->onProgress = [this, url, request, restartIdle] {
        restartIdle();
        fitHold(url, *request);
    };
    request->onFinished = [this, url, host, request, timers] {
        timers->idle.cancel();
        timers->deadline.cancel();
        request->deleteLater();
        if (--hostLoads_[host] == 0) {
            hostLoads_.remove(host);
        }
        finish(url, *request);
        startWaiting();
    };
}

// libcurl reads no more than the head announces, and the request's bound of maxFileBytes ends a larger body:
// what a load holds never needs to pass that.
void WebImageLoader::fitHold(const QString& url, WebRequest& request) {
    const auto fetch = fetches_.find(url);
    if (fetch == fetches_.end() || fetch->request != &request) {
        return;
    }
    const qint64 announced = request.announcedBytes();
    const qint64 received = request.receivedBytes();
    const qint64 wanted =
        std::min(std::max(announced >= 0 ? announced : openingBytes, received), maxFileBytes);
    // A known length gives back what the start held beyond it; an unknown one keeps what it held.
    if (wanted <= fetch->heldBytes) {
        if (announced >= 0) {
            hold(*fetch, wanted);
        }
        return;
    }
    if (onTheirWayBytes_ + wanted - fetch->heldBytes <= maxOnTheirWayBytes) {
        hold(*fetch, wanted);
        return;
    }
    // A length learnt once is trusted for the next start; a server that then announces more, or a body of
    // unknown length, gets the most any file may take, which nothing passes.
    fetch->neededBytes = announced >= 0 && fetch->restarts == 0 ? wanted : maxFileBytes;
    ++fetch->restarts;
    fetch->request = nullptr;
    fetch->isStarted = false;
    hold(*fetch, 0);
    waitAgain(url);
    // Its end starts those that wait, and this one again if it now fits.
    request.cancel(WebRequest::Failure::cancelled, "The picture waits for room to come in");
}

void WebImageLoader::waitAgain(const QString& url) {
    const quint64 turn = fetches_[url].turn;
    const auto later = std::ranges::find_if(toStart_, [this, turn](const QString& other) {
        const auto fetch = fetches_.constFind(other);
        return fetch != fetches_.cend() && fetch->turn > turn;
    });
    toStart_.insert(later, url);
}

// Only a small file is kept on disk, by the size that really came: its writes are the main thread's.
void WebImageLoader::finish(const QString& url, const WebRequest& request) {
    const auto fetch = fetches_.find(url);
    // A load that nobody waits for any more, ended and perhaps asked for again since.
    if (fetch == fetches_.end() || fetch->request != &request) {
        return;
    }
    fetch->request = nullptr;
    const WebRequest::Reply& reply = request.reply();
    const bool isWhole = reply.failure == WebRequest::Failure::none && reply.status / 100 == 2;
    if (isWhole && reply.status == 200 && !reply.body.isEmpty() && reply.body.size() <= maxDiskFileBytes &&
        !reply.field("cache-control").toLower().contains("no-store")) {
        QNetworkCacheMetaData entry;
        entry.setUrl(QUrl(url));
        entry.setSaveToDisk(true);
        QNetworkCacheMetaData::RawHeaderList fields;
        for (const auto& [name, value] : reply.fields) {
            fields.append({name, value});
        }
        entry.setRawHeaders(fields);
        if (QIODevice* device = disk_->prepare(entry)) {
            device->write(reply.body);
            disk_->insert(device);
        }
    }
    arrived(url, isWhole ? reply.body : QByteArray());
}

void WebImageLoader::arrived(const QString& url, QByteArray file) {
    const auto fetch = fetches_.find(url);
    if (fetch == fetches_.end()) {
        return;
    }
    if (file.isEmpty()) {
        forget(url);
        for (const Waiting& waiter : end(url)) {
            waiter.done({});
        }
        startWaiting();
        return;
    }
    hold(*fetch, file.size());
    fetch->pieces.push_back(std::move(file));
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
            end(url);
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
    startWaiting();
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
        for (Waiting& waiter : end(url)) {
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
            end(url);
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
