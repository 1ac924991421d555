// One HTTP request, as the app's Qt code sees it: a child of its parent, with callbacks on the main thread
// bound to its life. Main thread. The request itself goes through platform::net::WebClient, on the thread
// "web", which keeps the bounds: connections a host and in all, the heads' bytes and lines, the body by what
// the caller allows, redirects, TLS.
//
// A request waits its turn while its host has all its connections; onStarted says when it leaves the queue,
// and a caller's time limits count from there. An end, be it a cancel, the caller's time-out or a fault of
// the peer, closes the connection at once, so that the server sees its connection end and nothing more is
// read or kept.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/WebClient.h"

class QIODevice;

namespace ui {

class WebRequest : public QObject {
public:
    using Fields = std::vector<std::pair<QByteArray, QByteArray>>;

    using Failure = platform::net::WebFailure;

    struct Head {
        QByteArray method = "GET";
        QUrl url;
        Fields fields;  ///< Besides Host, Content-Length and Connection, which it sets itself.
        QByteArray body;
        /// If not negative, a body longer than this is no failure: only its start is kept, and the rest is
        /// counted and dropped as it comes. maxBodyBytes still bounds the whole.
        qint64 keptBodyBytes = -1;
        /// If set, the body in place of `body`: bodySourceBytes bytes, read on the thread "web" only as the
        /// connection takes them, so that a large body is never held whole. That thread's alone once the
        /// request starts, and open for reading; should it give fewer bytes, the request fails.
        std::shared_ptr<QIODevice> bodySource;
        qint64 bodySourceBytes = 0;
        /// One of many that may wait, such as a picture's (platform::net::WebAsk::mayWait).
        bool mayWait = false;
    };

    struct Reply {
        int status = 0;
        Fields fields;  ///< Of the final head.
        QByteArray body;
        Failure failure = Failure::none;
        QString error;  ///< Why it failed; no part of the address.
        /// The "Set-Cookie" lines of each redirect that was followed, with the address that sent them.
        std::vector<std::pair<QUrl, QByteArray>> redirectCookies;

        /// The first field of that name, whatever its case; null if there is none.
        QByteArray field(const QByteArray& name) const;
        std::vector<QByteArray> fieldsNamed(const QByteArray& name) const;
    };

    static constexpr qint64 maxHeadBytes = platform::net::WebClient::maxHeadBytes;
    static constexpr int maxHeadLines = platform::net::WebClient::maxHeadLines;
    static constexpr int maxRedirects = platform::net::WebClient::maxRedirects;

    /// Starts at once. A child of `parent`.
    WebRequest(Head head, qint64 maxBodyBytes, QObject* parent);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() override;

    /// It has left the queue: its host's name is being resolved, or its connection made. Once, and never once
    /// it has ended.
    std::function<void()> onStarted;
    /// The final head has come: status() and announcedBytes() say what it holds. Once, before the progress
    /// that it brings, and never once it has ended.
    std::function<void()> onHead;
    /// Bytes went out or came in; never once it has ended.
    std::function<void()> onProgress;
    /// Runs once, when the request ends; inside cancel() if that ends it.
    std::function<void()> onFinished;

    const Head& head() const { return head_; }
    /// Where it now goes, after redirects.
    const QUrl& url() const { return url_; }
    bool isRunning() const { return isRunning_; }
    bool hasStarted() const { return hasStarted_; }
    /// Whole once it has ended; without a body if it failed.
    const Reply& reply() const { return reply_; }
    /// Of the body so far.
    qint64 receivedBytes() const { return receivedBytes_; }
    /// Of the request's body, as the connection took them, so far.
    qint64 sentBytes() const { return sentBytes_; }
    /// Of the final head, once it has come; 0 before.
    int status() const { return status_; }
    /// The body's length that the final head announced, and beyond which nothing is read; -1 before the head
    /// and for a body of unknown length (chunked, or ended by the connection's end).
    qint64 announcedBytes() const { return announcedBytes_; }

    /// Ends the request with that failure, closing its connection. Does nothing once it has ended.
    void cancel(Failure failure = Failure::cancelled, const QString& error = "The request was cancelled");

    /// Ends every request that is running. The application object's end calls it, since a connection that
    /// closed after that would find none of Qt's objects.
    static void cancelAll();

private:
    struct Link;

    void start();
    void began();
    void progressed(const platform::net::WebProgress& progress);
    void ended(platform::net::WebAnswer answer);
    void finish(Reply reply);

    Head head_;
    QUrl url_;
    const qint64 maxBodyBytes_;
    bool isRunning_ = true;
    bool hasStarted_ = false;
    Reply reply_;
    qint64 receivedBytes_ = 0;
    qint64 sentBytes_ = 0;
    int status_ = 0;
    qint64 announcedBytes_ = -1;
    std::shared_ptr<Link> link_;
    std::optional<platform::net::WebClient::Id> transfer_;  ///< While it runs in the client.
};

}  // namespace ui
