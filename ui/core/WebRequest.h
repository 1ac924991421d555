// One HTTP/1.1 request over a connection of its own, which it closes when it ends, whichever way it ends.
// Main thread; the connection itself, its TLS and its parsing, live on the thread "web", whose loop no
// connection holds for longer than it takes to parse a read buffer's worth.
//
// What the server sends is bounded as it comes: all heads of one reply together (interim "100 Continue" ones
// included) by their bytes and lines, a chunk's size line, and the body by what the caller allows. An end,
// be it a cancel, the caller's time-out or a fault of the peer, closes the socket at once, so that the server
// sees its connection end and nothing more is read or kept. Its work in one turn of the loop is bounded by
// the socket's read buffer.
//
// Over HTTPS it trusts what TlsTrust says. A GET follows a few redirects, but none from HTTPS to HTTP; a
// redirect to another host drops the fields that may hold secrets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;
class QSslConfiguration;

namespace ui {

class WebRequest : public QObject {
public:
    using Fields = std::vector<std::pair<QByteArray, QByteArray>>;

    enum class Failure { none, cancelled, connection, malformed, tooLarge };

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

    /// A platform's head is a few hundred bytes; a few cookies make it a few kilobytes.
    static constexpr qint64 maxHeadBytes = 64 << 10;
    static constexpr int maxHeadLines = 128;
    static constexpr int maxRedirects = 5;

    /// Starts at once. A child of `parent`.
    WebRequest(Head head, qint64 maxBodyBytes, QObject* parent);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() override;

    /// Bytes went out or came in; never once it has ended.
    std::function<void()> onProgress;
    /// Runs once, when the request ends; inside cancel() if that ends it.
    std::function<void()> onFinished;

    const Head& head() const { return head_; }
    /// Where it now goes, after redirects.
    const QUrl& url() const { return url_; }
    bool isRunning() const { return isRunning_; }
    /// Whole once it has ended; without a body if it failed.
    const Reply& reply() const { return reply_; }
    /// Of the body so far.
    qint64 receivedBytes() const { return receivedBytes_; }
    /// Of the request's body, so far.
    qint64 sentBytes() const { return sentBytes_; }
    /// Of the final head, once it has come; 0 before.
    int status() const { return status_; }

    /// Ends the request with that failure, closing its connection. Does nothing once it has ended.
    void cancel(Failure failure = Failure::cancelled, const QString& error = "The request was cancelled");

    /// Ends every request that is running. The application object's end calls it, since a connection that
    /// closed after that would find none of Qt's objects.
    static void cancelAll();

private:
    class Exchange;
    struct Link;

    void start(const QSslConfiguration* trust);
    void progressed(qint64 receivedBytes, qint64 sentBytes, int status);
    void ended(Reply reply, QUrl url);
    void finish(Failure failure, const QString& error);
    void dropExchange();

    Head head_;
    QUrl url_;
    const qint64 maxBodyBytes_;
    bool isRunning_ = true;
    Reply reply_;
    qint64 receivedBytes_ = 0;
    qint64 sentBytes_ = 0;
    int status_ = 0;
    std::shared_ptr<Link> link_;
    Exchange* exchange_ = nullptr;  ///< On the thread "web", which deletes it when asked.
};

}  // namespace ui
