// Fetches pictures over HTTP and HTTPS, and keeps them in memory and on disk. Main thread.
//
// Besides the system's authorities it trusts the one in the setting "tls.caFile". A load may go 15 s without
// progress and a minute in all, counted from when it leaves the queue; then its connection is closed. Each
// load has a connection of its own (WebRequest), which reads the file on the thread "web" and hands the main
// thread the whole of it at once. Loads share a few connections a host, and fewer in all than the app's
// other requests may use. Any server that the chat names may send a picture, so none is decoded on the main
// thread: PictureWorkers decode a few at a time, each at no more than the size at which it is shown, and the
// main thread gets only the finished picture. A few kilobytes of a file may hold a picture of a hundred
// megabytes, or make its decoder work for a minute: what the file's own blocks say it makes is bounded before
// it is decoded (PictureFile), and what the decoder made is checked against that.
//
// A room may show a hundred pictures at once, each of up to maxFileBytes. A file larger than a few hundred
// kilobytes is not kept on disk, whose writes would be the main thread's. A load whose views have all gone
// ends its request, and with it its connection.
//
// The files on their way share one budget, maxOnTheirWayBytes. A load holds what its file may take, as far
// as it knows: openingBytes when it starts, then the length that the reply's head announces, beyond which
// nothing is read; a body of unknown length holds as much as has come. Once its file has come, it holds the
// file's own size until the last of its decodes is done. A load that no longer fits ends its request and
// waits again, in its turn, to start holding what it now knows it needs (maxFileBytes for a body of unknown
// length, or one that announced more a second time). A load that does not fit waits, in the order asked, and
// its time limits count from when it starts. A host runs maxLoadsPerHost loads at most. So a server that
// never answers holds no more than the opening shares of its connections, and keeps no other picture waiting
// for the budget.
#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <deque>
#include <functional>
#include <vector>

#include "ui/pictures/PictureFile.h"

class QNetworkDiskCache;

namespace ui {

class WebRequest;

struct WebImage {
    /// Null when the load has failed. The first frame of an animation. Its size in points is the file's in
    /// pixels, whatever it was decoded at.
    QPixmap picture;
    QByteArray animation;  ///< The file, when it holds several frames.
    QSize pixels;          ///< The picture's own size, upright.
    /// What decoding one of its frames holds, for an animation's player.
    qint64 decodeBytes = 0;
};

class WebImageLoader : public QObject {
public:
    using Done = std::function<void(const WebImage& image)>;

    /// A picture's pixels beyond which it is not decoded at all.
    static constexpr qint64 maxPixels = maxPicturePixels;
    static constexpr qint64 maxFileBytes = 20 << 20;
    /// Files up to this are kept on disk as well: avatars, badges and gifts.
    static constexpr qint64 maxDiskFileBytes = 512 << 10;
    /// Where nothing smaller is asked: larger than the window at three pixels a point.
    static constexpr QSize anyViewPixels{2048, 2048};
    /// What is on its way is what the screen shows next. The window (375 x 667 points) shows at most about
    /// eight pictures of a size that deserves a large file (a page of photos two across and four down, the
    /// large cells of a gift grid), so eight of the largest files may come at once; small files share the
    /// budget by their real size once their heads have told it. 160 MB: with what the connections buffer and
    /// the two decodes at work beside it, a busy room stays within 400 MB.
    static constexpr qint64 maxOnTheirWayBytes = 8 * maxFileBytes;
    /// What a load holds of the budget before its head says more: small, since a load that waits for its
    /// connection or for a silent server holds it for nothing.
    static constexpr qint64 openingBytes = 128 << 10;
    /// As browsers do.
    static constexpr int maxLoadsPerHost = 6;

    /// Lives as long as the application object.
    static WebImageLoader& shared();

    /// `done` runs later, and only if `owner` still lives. Loads of one address share a request, which ends
    /// when the owners of all have gone. The picture is decoded to cover `shownPixels` and no larger.
    void load(const QString& url, QObject* owner, Done done, QSize shownPixels = anyViewPixels);

    /// Null unless the picture is in memory at that size.
    const WebImage* cached(const QString& url, QSize shownPixels = anyViewPixels) const {
        return memory_.object(memoryKey(url, shownPixels));
    }

    /// For a picture that has changed behind its address.
    void forget(const QString& url);

    /// What the files on their way hold of maxOnTheirWayBytes now.
    qint64 onTheirWayBytes() const { return onTheirWayBytes_; }

private:
    struct Waiting {
        QSize shownPixels;
        QPointer<QObject> owner;
        Done done;
        QMetaObject::Connection gone;  ///< To the owner's end.
    };
    /// Of one address: its file, once it has come, is either waiting for a worker or being decoded.
    struct Fetch {
        std::vector<Waiting> waiting;
        /// And port, by which loads are counted.
        QString host;
        /// Whether it is to come from the disk, as far as was known when it was asked for.
        bool isOnDisk = false;
        bool isStarted = false;
        /// Of maxOnTheirWayBytes.
        qint64 heldBytes = 0;
        /// What it holds when it starts: openingBytes, unless a start before has learnt that it needs more.
        qint64 neededBytes = openingBytes;
        /// Starts that ended for want of the budget: the length that the first learnt is trusted once.
        int restarts = 0;
        /// When it was asked for, of all: a load that waits again keeps its place.
        quint64 turn = 0;
        /// While it loads.
        QPointer<WebRequest> request;
        /// As they came, until a worker has joined them into `file`.
        std::vector<QByteArray> pieces;
        QByteArray file;
    };

    explicit WebImageLoader(QObject* parent);

    static QString memoryKey(const QString& url, QSize shownPixels);

    /// Starts those that wait, in turn, while they fit.
    void startWaiting();
    /// False if the disk no longer has it.
    bool readFromDisk(const QString& url);
    void fetch(const QString& url);
    void hold(Fetch& fetch, qint64 bytes);
    /// Holds what the request has learnt of its file, or ends it to wait again if that does not fit.
    void fitHold(const QString& url, WebRequest& request);
    /// Back among those that wait, in its turn.
    void waitAgain(const QString& url);
    void ownerGone(const QString& url, const QObject* owner);
    void finish(const QString& url, const WebRequest& request);
    void arrived(const QString& url, QByteArray file);
    void decodeWaiting();
    void decoded(const QString& url, const std::vector<QSize>& sizes, std::vector<DecodedPicture> pictures,
                 QByteArray file);
    /// Ends a fetch, and takes those that wait for it.
    std::vector<Waiting> end(const QString& url);

    QNetworkDiskCache* disk_;
    QCache<QString, WebImage> memory_;
    QHash<QString, Fetch> fetches_;
    /// Addresses whose files have come, in turn for a worker: a load that is cancelled meanwhile is never
    /// decoded.
    std::deque<QString> toDecode_;
    int decoding_ = 0;
    /// Addresses that have not started, in the order asked: one that has ended meanwhile is passed over.
    std::deque<QString> toStart_;
    qint64 onTheirWayBytes_ = 0;
    quint64 turns_ = 0;
    /// Of each host and port, those whose requests run.
    QHash<QString, int> hostLoads_;
};

}  // namespace ui
