#include "ui/pictures/WebImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <filesystem>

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

QSslConfiguration tlsConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (const std::string caFile = platform::settings().text("tls.caFile"); !caFile.empty()) {
        configuration.addCaCertificates(QString::fromStdString(caFile));
    }
    return configuration;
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

WebImage decode(QByteArray bytes) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // An SVG file may refer to other files of this machine, which a server has no business showing.
    if (reader.format().startsWith("svg")) {
        return {};
    }
    reader.setAutoTransform(true);
    const bool isAnimated = reader.imageCount() > 1;
    return {QPixmap::fromImage(reader.read()), isAnimated ? bytes : QByteArray()};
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

void WebImageLoader::load(const QString& url, QObject* owner, Done done) {
    if (const WebImage* image = cached(url); image || !isWebAddress(QUrl(url))) {
        post(owner, [done, result = image ? *image : WebImage()] { done(result); });
        return;
    }
    const bool isFirst = !waiting_.contains(url);
    waiting_[url].emplace_back(guarded(owner, std::move(done)));
    if (isFirst) {
        request(url);
    }
}

void WebImageLoader::forget(const QString& url) {
    memory_.remove(url);
    network_->cache()->remove(QUrl(url));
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

void WebImageLoader::finish(const QString& url, QNetworkReply& reply) {
    reply.deleteLater();
    const WebImage image = reply.error() == QNetworkReply::NoError ? decode(reply.readAll()) : WebImage();
    if (image.picture.isNull()) {
        forget(url);
    } else {
        const qsizetype pixels = qsizetype{image.picture.width()} * image.picture.height();
        memory_.insert(url, new WebImage(image), pixels * image.picture.depth() / 8 + image.animation.size());
    }
    for (const Done& done : waiting_.take(url)) {
        done(image);
    }
}

}  // namespace ui
