#include "ui/pictures/WebImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/core/Timer.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "ui/core/Calls.h"

namespace ui {
namespace {

constexpr qsizetype memoryBytes = 64 << 20;
constexpr qint64 maxFileBytes = 20 << 20;
constexpr int timeoutMs = 15'000;
/// However steadily a server trickles a picture in, the load ends here.
constexpr platform::Duration deadline = std::chrono::milliseconds(4 * timeoutMs);

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

/// Parsing the authority's file takes several milliseconds of the main thread, and the first pictures of a
/// room all ask for it at once; reading it takes microseconds. It is parsed again only when the setting names
/// another file or the file holds something else. Its time would not tell: a copy that keeps the time, or a
/// rewrite within one tick of the file system's clock, leaves it as it was.
QSslConfiguration tlsConfiguration() {
    struct Read {
        std::string caFile;
        QByteArray contents;
        QSslConfiguration configuration;
    };
    static std::optional<Read> last;
    const std::string caFile = platform::settings().text("tls.caFile");
    QByteArray contents;
    // A file that cannot be read adds no authority, as one that holds none.
    if (QFile file(QString::fromStdString(caFile));
        !caFile.empty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        contents = file.readAll();
    }
    if (!last || last->caFile != caFile || last->contents != contents) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Qt looks the system's authorities up as a handshake needs them, until a configuration is given
        // authorities of its own, even none; from then on it trusts those alone.
        if (const auto added = QSslCertificate::fromData(contents, QSsl::Pem); !added.isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            configuration.setCaCertificates(system + added);
        }
        last = Read{caFile, contents, configuration};
    }
    return last->configuration;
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

/// The size that covers `shown` in the picture's proportions, and no larger than the picture.
QSize coveringSize(QSize picture, QSize shown) {
    const double scale = std::max(static_cast<double>(shown.width()) / picture.width(),
                                  static_cast<double>(shown.height()) / picture.height());
    if (scale >= 1) {
        return picture;
    }
    return {std::max(1, qRound(picture.width() * scale)), std::max(1, qRound(picture.height() * scale))};
}

/// Without what may be private: the query, the user and the fragment.
QString placeOf(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

WebImage decode(QByteArray bytes, QSize shownPixels, const QString& url) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // An SVG file may refer to other files of this machine, which a server has no business showing.
    if (reader.format().startsWith("svg")) {
        return {};
    }
    // Read from the file's header, before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid()) {
        return {};
    }
    if (qint64{size.width()} * size.height() > WebImageLoader::maxPixels) {
        qWarning("%s",
                 qUtf8Printable(QString("A picture of %1 x %2 pixels is not shown, being larger than %3: %4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(WebImageLoader::maxPixels)
                                    .arg(placeOf(url))));
        return {};
    }
    reader.setAutoTransform(true);
    // The scaled size applies before the picture is turned upright.
    const bool isTurned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize decodedSize = coveringSize(size, isTurned ? shownPixels.transposed() : shownPixels);
    if (decodedSize != size) {
        reader.setScaledSize(decodedSize);
    }
    const bool isAnimated = reader.imageCount() > 1;
    QPixmap picture = QPixmap::fromImage(reader.read());
    // Its size in points stays the file's, for what places it by that.
    picture.setDevicePixelRatio(static_cast<double>(decodedSize.width()) / size.width());
    return {picture, isAnimated ? bytes : QByteArray()};
}

}  // namespace

WebImageLoader& WebImageLoader::shared() {
    static auto* instance = new WebImageLoader(QCoreApplication::instance());
    return *instance;
}

WebImageLoader::WebImageLoader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), memory_(memoryBytes) {
    auto* disk = new QNetworkDiskCache;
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
    const bool isFirst = !waiting_.contains(url);
    waiting_[url].push_back({shownPixels, guarded(owner, std::move(done))});
    if (isFirst) {
        request(url);
    }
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
        request.setSslConfiguration(tlsConfiguration());
    }
    QNetworkReply* reply = network_->get(request);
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

// The file is decoded once for each size that is asked of it; one that is refused is refused once.
void WebImageLoader::finish(const QString& url, QNetworkReply& reply) {
    reply.deleteLater();
    const QByteArray bytes = reply.error() == QNetworkReply::NoError ? reply.readAll() : QByteArray();
    const std::vector<Waiting> waiting = waiting_.take(url);
    QHash<QString, WebImage> images;
    bool isRefused = bytes.isEmpty();
    for (const Waiting& waiter : waiting) {
        const QString key = memoryKey(url, waiter.shownPixels);
        if (isRefused || images.contains(key)) {
            continue;
        }
        const WebImage image = decode(bytes, waiter.shownPixels, url);
        isRefused = image.picture.isNull();
        images.insert(key, image);
        const qsizetype pixels = qsizetype{image.picture.width()} * image.picture.height();
        if (!isRefused) {
            memory_.insert(key, new WebImage(image),
                           pixels * image.picture.depth() / 8 + image.animation.size());
        }
    }
    if (isRefused) {
        forget(url);
    }
    for (const Waiting& waiter : waiting) {
        waiter.done(isRefused ? WebImage() : images.value(memoryKey(url, waiter.shownPixels)));
    }
}

}  // namespace ui
