// Fetches pictures over HTTP and HTTPS, and keeps them in memory and on disk. Main thread.
//
// Besides the system's authorities it trusts the one in the setting "tls.caFile". A load may go 15 s without
// progress and a minute in all. A picture is decoded at no more than the size at which it is shown, and one
// of more than `maxPixels` is refused before it is decoded: a few kilobytes of a file may hold a picture of
// a hundred megabytes, and any server that the chat names may send one.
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
    /// Null when the load has failed. The first frame of an animation. Its size in points is the file's in
    /// pixels, whatever it was decoded at.
    QPixmap picture;
    QByteArray animation;  ///< The file, when it holds several frames.
};

class WebImageLoader : public QObject {
public:
    using Done = std::function<void(const WebImage& image)>;

    /// A picture's pixels beyond which it is not decoded at all: a photo of a phone's camera (12 million)
    /// passes, and a picture that cannot be decoded at a smaller size while it is read still takes no more
    /// than 64 MB on its way to it.
    static constexpr qint64 maxPixels = 4096 * 4096;
    /// Where nothing smaller is asked: larger than the window at three pixels a point.
    static constexpr QSize anyViewPixels{2048, 2048};

    /// Lives as long as the application object.
    static WebImageLoader& shared();

    /// `done` runs later, and only if `owner` still lives. Loads of one address share a request. The picture
    /// is decoded to cover `shownPixels` and no larger.
    void load(const QString& url, QObject* owner, Done done, QSize shownPixels = anyViewPixels);

    /// Null unless the picture is in memory at that size.
    const WebImage* cached(const QString& url, QSize shownPixels = anyViewPixels) const {
        return memory_.object(memoryKey(url, shownPixels));
    }

    /// For a picture that has changed behind its address.
    void forget(const QString& url);

private:
    struct Waiting {
        QSize shownPixels;
        Done done;
    };

    explicit WebImageLoader(QObject* parent);

    static QString memoryKey(const QString& url, QSize shownPixels);

    void request(const QString& url);
    void finish(const QString& url, QNetworkReply& reply);

    QNetworkAccessManager* network_;
    QCache<QString, WebImage> memory_;
    QHash<QString, std::vector<Waiting>> waiting_;
};

}  // namespace ui
