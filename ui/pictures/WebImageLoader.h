// Fetches pictures over HTTP and HTTPS, and keeps them in memory and on disk. Main thread.
//
// Besides the system's authorities it trusts the one in the setting "tls.caFile". A load may go 15 s without
// progress and a minute in all.
#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace ui {

struct WebImage {
    QPixmap picture;       ///< Null when the load has failed. The first frame of an animation.
    QByteArray animation;  ///< The file, when it holds several frames.
};

class WebImageLoader : public QObject {
public:
    using Done = std::function<void(const WebImage& image)>;

    /// Lives as long as the application object.
    static WebImageLoader& shared();

    /// `done` runs later, and only if `owner` still lives. Loads of one address share a request.
    void load(const QString& url, QObject* owner, Done done);

    /// Null unless the picture is in memory.
    const WebImage* cached(const QString& url) const { return memory_.object(url); }

    /// For a picture that has changed behind its address.
    void forget(const QString& url);

private:
    explicit WebImageLoader(QObject* parent);

    void request(const QString& url);
    void finish(const QString& url, QNetworkReply& reply);

    QNetworkAccessManager* network_;
    QCache<QString, WebImage> memory_;
    QHash<QString, std::vector<Done>> waiting_;
};

}  // namespace ui
