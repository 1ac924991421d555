#include "ui/core/WebRequest.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <future>
#include <limits>
#include <mutex>
#include <set>

#include "platform/core/MainQueue.h"
#include "ui/core/Calls.h"
#include "ui/core/TlsTrust.h"

namespace ui {
namespace {

using Failure = WebRequest::Failure;

/// What Qt reads from the kernel for one turn of the loop, at most.
constexpr qint64 readBufferBytes = 64 << 10;
/// A chunk's size in hexadecimal, with extensions that nobody needs.
constexpr qsizetype maxChunkLineBytes = 1024;

std::set<WebRequest*>& running() {
    static auto* requests = new std::set<WebRequest*>;
    return *requests;
}

bool isSecret(const QByteArray& name) {
    return name.compare("cookie", Qt::CaseInsensitive) == 0 ||
           name.compare("authorization", Qt::CaseInsensitive) == 0;
}

bool hasNoBody(const QByteArray& method, int status) {
    return method == "HEAD" || status == 204 || status == 304;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// A line end in a field would start a field, or a request, of the text's own.
QByteArray oneLine(QByteArray text) {
    return text.replace('\r', ' ').replace('\n', ' ');
}

/// Of digits alone; null past `most`.
std::optional<qint64> decimal(const QByteArray& text, qint64 most) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > (most - (c - '0')) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

QByteArray WebRequest::Reply::field(const QByteArray& name) const {
    for (const auto& [key, value] : fields) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

std::vector<QByteArray> WebRequest::Reply::fieldsNamed(const QByteArray& name) const {
    std::vector<QByteArray> values;
    for (const auto& [key, value] : fields) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            values.push_back(value);
        }
    }
    return values;
}

/// The connection of one request, and what it has received. Thread "web".
class WebRequest::Exchange : public QObject {
public:
    Exchange(Head head, qint64 maxBodyBytes, std::shared_ptr<Link> link)
        : head_(std::move(head)), url_(head_.url), maxBodyBytes_(maxBodyBytes), link_(std::move(link)) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() override { closeSocket(); }

    void connectToServer(std::optional<QSslConfiguration> trust);

private:
    enum class State { connecting, head, body, chunkSize, chunkData, chunkEnd, trailers, untilClosed, ended };

    bool isRunning() const { return state_ != State::ended; }
    void open();
    void sendHead();
    void receive();
    void parse();
    bool parseHead();
    bool takeHeadLine(QByteArray& line);
    bool headLine(const QByteArray& line);
    bool endOfHead();
    bool redirect();
    void parseBody();
    void closed();
    void sendBody();
    void reportProgress();
    void finish(Failure failure, const QString& error);
    void closeSocket();

    Head head_;
    QUrl url_;
    const qint64 maxBodyBytes_;
    const std::shared_ptr<Link> link_;
    std::optional<QSslConfiguration> trust_;
    State state_ = State::connecting;
    QAbstractSocket* socket_ = nullptr;
    Reply reply_;
    QByteArray buffer_;  ///< Received and not yet parsed.
    qint64 headBytes_ = 0;
    int headLines_ = 0;
    bool statusLineRead_ = false;
    qint64 bodyLeft_ = 0;       ///< Of the announced length, or of the chunk.
    qint64 bodyBytes_ = 0;      ///< Received, kept or not.
    qint64 headWireBytes_ = 0;  ///< Of the request's head as it went on the wire.
    qint64 writtenBytes_ = 0;
    qint64 sourceLeft_ = 0;  ///< Of the body source, not yet written.
    int redirects_ = 0;
};

/// What an exchange reports to: its request, while that lives and runs. Main thread.
struct WebRequest::Link {
    WebRequest* request = nullptr;
};

namespace {

/// Jobs for the thread "web". They pass through a lock of ours, not through Qt's queue alone, so that the
/// thread sanitizer sees what they hand over.
class WebThread : public QObject {
public:
    static WebThread& shared() {
        static auto* instance = [] {
            auto* thread = new QThread;
            thread->setObjectName("web");
            auto* made = new WebThread;
            made->moveToThread(thread);
            thread->start();
            qAddPostRoutine([] { shared().stop(); });
            return made;
        }();
        return *instance;
    }

    /// Any thread.
    void post(std::function<void()> job) {
        {
            const std::scoped_lock lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

private:
    /// Any event runs the jobs: reading the event itself would read what Qt's queue handed over.
    bool event(QEvent* event) override {
        std::vector<std::function<void()>> jobs;
        {
            const std::scoped_lock lock(mutex_);
            jobs.swap(jobs_);
        }
        for (const auto& job : jobs) {
            job();
        }
        return QObject::event(event);
    }

    /// Every exchange ends on its thread, and the thread with them, while the application object lives.
    void stop() {
        WebRequest::cancelAll();
        std::promise<void> drained;
        post([&drained] { drained.set_value(); });
        drained.get_future().wait();
        thread()->quit();
        thread()->wait();
    }

    std::mutex mutex_;
    std::vector<std::function<void()>> jobs_;
};

}  // namespace

WebRequest::WebRequest(Head head, qint64 maxBodyBytes, QObject* parent)
    : QObject(parent),
      head_(std::move(head)),
      url_(head_.url),
      maxBodyBytes_(maxBodyBytes),
      link_(std::make_shared<Link>(Link{this})) {
    running().insert(this);
    const QString scheme = url_.scheme();
    if (!url_.isValid() || url_.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        // Not within the constructor: nobody has had a chance to listen.
        QMetaObject::invokeMethod(
            this, [this] { cancel(Failure::connection, "The address is not one of the web"); },
            Qt::QueuedConnection);
    } else if (scheme == "https") {
        withTrustedTlsConfiguration(this, [this](const QSslConfiguration& trust) { start(&trust); });
    } else {
        start(nullptr);
    }
}

WebRequest::~WebRequest() {
    running().erase(this);
    link_->request = nullptr;
    dropExchange();
}

void WebRequest::cancelAll() {
    const std::set<WebRequest*> requests = running();
    for (WebRequest* request : requests) {
        if (running().contains(request)) {
            request->cancel();
        }
    }
}

void WebRequest::cancel(Failure failure, const QString& error) {
    if (isRunning()) {
        finish(failure, error);
    }
}

void WebRequest::start(const QSslConfiguration* trust) {
    if (!isRunning()) {
        return;
    }
    auto* exchange = new Exchange(head_, maxBodyBytes_, link_);
    WebThread& web = WebThread::shared();
    exchange->moveToThread(web.thread());
    exchange_ = exchange;
    web.post([exchange, trust = trust ? std::optional(*trust) : std::nullopt] {
        exchange->connectToServer(trust);
    });
}

void WebRequest::progressed(qint64 receivedBytes, qint64 sentBytes, int status) {
    // What the exchange reported before it heard of the end.
    if (!isRunning()) {
        return;
    }
    receivedBytes_ = receivedBytes;
    sentBytes_ = sentBytes;
    status_ = status;
    call(onProgress);
}

void WebRequest::ended(Reply reply, QUrl url) {
    if (!isRunning()) {
        return;
    }
    url_ = std::move(url);
    receivedBytes_ = reply.body.size();
    reply_ = std::move(reply);
    isRunning_ = false;
    running().erase(this);
    dropExchange();
    call(onFinished);
}

void WebRequest::finish(Failure failure, const QString& error) {
    Reply reply;
    reply.failure = failure;
    reply.error = error;
    ended(std::move(reply), url_);
}

/// Its destructor closes the connection, on its own thread.
void WebRequest::dropExchange() {
    if (exchange_) {
        WebThread::shared().post([exchange = std::exchange(exchange_, nullptr)] { delete exchange; });
    }
}

void WebRequest::Exchange::connectToServer(std::optional<QSslConfiguration> trust) {
    trust_ = std::move(trust);
    open();
}

void WebRequest::Exchange::open() {
    if (!isRunning()) {
        return;
    }
    closeSocket();
    const bool secure = url_.scheme() == "https";
    if (secure && !trust_) {
        // Redirected from plain HTTP: this thread may wait for the trust file.
        trust_ = trustedTlsConfiguration();
    }
    const quint16 port = url_.port(secure ? 443 : 80);
    QAbstractSocket* socket = nullptr;
    if (secure) {
        auto* tls = new QSslSocket(this);
        tls->setSslConfiguration(*trust_);
        connect(tls, &QSslSocket::encrypted, this, [this] { sendHead(); });
        connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] { sendBody(); });
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QAbstractSocket::connected, this, [this] { sendHead(); });
    }
    socket_ = socket;
    socket->setReadBufferSize(readBufferBytes);
    connect(socket, &QIODevice::readyRead, this, [this] { receive(); });
    connect(socket, &QIODevice::bytesWritten, this, [this](qint64 bytes) {
        writtenBytes_ += bytes;
        sendBody();
        if (isRunning()) {
            reportProgress();
        }
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] { closed(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { closed(); });
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        tls->connectToHostEncrypted(url_.host(), port);
    } else {
        socket->connectToHost(url_.host(), port);
    }
}

void WebRequest::Exchange::sendHead() {
    QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) {
        target.prepend('/');
    }
    QByteArray wire = head_.method + ' ' + target + " HTTP/1.1\r\nHost: " +
                      url_.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const auto& [name, value] : head_.fields) {
        wire += oneLine(name) + ": " + oneLine(value) + "\r\n";
    }
    if (head_.bodySource) {
        wire += "Content-Length: " + QByteArray::number(head_.bodySourceBytes) + "\r\n";
    } else if (!head_.body.isEmpty() || head_.method == "POST" || head_.method == "PUT") {
        wire += "Content-Length: " + QByteArray::number(head_.body.size()) + "\r\n";
    }
    wire += "Connection: close\r\n\r\n";
    state_ = State::head;
    headWireBytes_ = wire.size();
    writtenBytes_ = 0;
    socket_->write(wire + head_.body);
    sourceLeft_ = head_.bodySource ? head_.bodySourceBytes : 0;
    sendBody();
}

/// A few pieces of the body source ahead of the connection, no more.
void WebRequest::Exchange::sendBody() {
    constexpr qint64 pieceBytes = 64 << 10;
    constexpr qint64 aheadBytes = 4 * pieceBytes;
    // Over TLS, what is written is encrypted at once into a buffer of the connection's own, without bound.
    const auto pendingBytes = [this] {
        const auto* tls = qobject_cast<QSslSocket*>(socket_);
        return socket_->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    };
    while (isRunning() && socket_ && sourceLeft_ > 0 && pendingBytes() < aheadBytes) {
        const QByteArray piece = head_.bodySource->read(std::min(pieceBytes, sourceLeft_));
        if (piece.isEmpty()) {
            finish(Failure::connection, "The request's body could not be read whole");
            return;
        }
        sourceLeft_ -= piece.size();
        socket_->write(piece);
    }
}

void WebRequest::Exchange::receive() {
    if (!socket_ || !isRunning()) {
        return;
    }
    const qint64 before = bodyBytes_;
    // All that the socket holds, which its read buffer bounds, lest the rest wait for bytes that never come.
    while (socket_ && isRunning() && socket_->bytesAvailable() > 0) {
        buffer_ += socket_->read(readBufferBytes);
        parse();
    }
    if (isRunning() && bodyBytes_ != before) {
        reportProgress();
    }
}

void WebRequest::Exchange::parse() {
    while (isRunning() && !buffer_.isEmpty()) {
        const State was = state_;
        const qsizetype had = buffer_.size();
        if (state_ == State::head || state_ == State::trailers) {
            if (!parseHead()) {
                return;
            }
        } else if (state_ == State::connecting) {
            finish(Failure::malformed, "The server answered before it was asked");
            return;
        } else {
            parseBody();
        }
        if (state_ == was && buffer_.size() == had) {
            return;  // More is needed.
        }
    }
}

/// Takes the next line off the buffer, without its line feed and carriage return. False while there is no
/// whole line, or once the head is past its bounds (which ends the request).
bool WebRequest::Exchange::takeHeadLine(QByteArray& line) {
    const qsizetype end = buffer_.indexOf('\n');
    const qint64 lineBytes = end < 0 ? buffer_.size() : end + 1;
    if (headBytes_ + lineBytes > maxHeadBytes || (end >= 0 && headLines_ + 1 > maxHeadLines)) {
        finish(Failure::malformed, QString("The reply's head is longer than %1 bytes or %2 lines")
                                       .arg(maxHeadBytes)
                                       .arg(maxHeadLines));
        return false;
    }
    if (end < 0) {
        return false;
    }
    headBytes_ += lineBytes;
    ++headLines_;
    line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return true;
}

bool WebRequest::Exchange::parseHead() {
    QByteArray line;
    while (isRunning() && takeHeadLine(line)) {
        if (!line.isEmpty()) {
            if (!headLine(line)) {
                return false;
            }
            continue;
        }
        if (state_ == State::trailers) {
            finish(Failure::none, {});
            return false;
        }
        if (!statusLineRead_) {
            continue;  // Blank lines before a status line are tolerated.
        }
        return endOfHead();
    }
    return false;
}

bool WebRequest::Exchange::headLine(const QByteArray& line) {
    if (state_ == State::trailers) {
        return true;  // Trailers are counted against the head's bounds, and dropped.
    }
    if (!statusLineRead_) {
        // "HTTP/1.1 200 OK"
        const bool valid = line.startsWith("HTTP/1.") && line.size() >= 12 && line[8] == ' ' &&
                           decimal(line.mid(9, 3), 999) && (line.size() == 12 || line[12] == ' ');
        if (!valid) {
            finish(Failure::malformed, "The reply does not begin with an HTTP status line");
            return false;
        }
        reply_.status = line.mid(9, 3).toInt();
        statusLineRead_ = true;
        return true;
    }
    if ((line[0] == ' ' || line[0] == '\t') && !reply_.fields.empty()) {
        // An old server's fold continues the field before, and reads as one space.
        QByteArray& value = reply_.fields.back().second;
        value += (value.isEmpty() ? "" : " ") + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line[0] == ' ' || line[0] == '\t') {
        finish(Failure::malformed, "The reply's head holds a line that is no field");
        return false;
    }
    reply_.fields.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    return true;
}

bool WebRequest::Exchange::endOfHead() {
    statusLineRead_ = false;
    if (reply_.status / 100 == 1) {
        if (reply_.status == 101) {
            finish(Failure::malformed, "The server switched protocols unasked");
            return false;
        }
        // An interim head: the final one follows, within the same bounds.
        reply_.fields.clear();
        reply_.status = 0;
        return true;
    }
    if (isRedirect(reply_.status) && head_.method == "GET" && !reply_.field("location").isEmpty()) {
        return redirect();
    }
    if (hasNoBody(head_.method, reply_.status)) {
        finish(Failure::none, {});
        return false;
    }
    const QByteArray coding = reply_.field("transfer-encoding").toLower();
    if (!coding.isNull()) {
        if (!coding.trimmed().endsWith("chunked")) {
            finish(Failure::malformed, "The reply's transfer coding is not chunked");
            return false;
        }
        state_ = State::chunkSize;
        return true;
    }
    // A field given twice, or one value listed twice, such as "5, 5", is one length if all agree.
    std::vector<QByteArray> lengths;
    for (const QByteArray& field : reply_.fieldsNamed("content-length")) {
        for (const QByteArray& value : field.split(',')) {
            lengths.push_back(value.trimmed());
        }
    }
    if (lengths.empty()) {
        state_ = State::untilClosed;
        return true;
    }
    const auto length = decimal(lengths.front(), std::numeric_limits<qint64>::max() / 2);
    if (!length ||
        std::ranges::any_of(lengths, [&](const QByteArray& other) { return other != lengths[0]; })) {
        finish(Failure::malformed, "The reply's length is not one number");
        return false;
    }
    if (*length > maxBodyBytes_) {
        finish(Failure::tooLarge, "The reply is too large");
        return false;
    }
    bodyLeft_ = *length;
    state_ = State::body;
    if (bodyLeft_ == 0) {
        finish(Failure::none, {});
        return false;
    }
    return true;
}

bool WebRequest::Exchange::redirect() {
    const QUrl next = url_.resolved(QUrl::fromEncoded(reply_.field("location")));
    if (++redirects_ > maxRedirects) {
        finish(Failure::connection, "The request was redirected too often");
        return false;
    }
    if (next.scheme() != "https" && (url_.scheme() == "https" || next.scheme() != "http")) {
        finish(Failure::connection, "The request was redirected to a less safe address");
        return false;
    }
    if (next.host() != url_.host()) {
        std::erase_if(head_.fields, [](const auto& field) { return isSecret(field.first); });
    }
    std::vector<std::pair<QUrl, QByteArray>> cookies = std::move(reply_.redirectCookies);
    for (QByteArray& line : reply_.fieldsNamed("set-cookie")) {
        cookies.emplace_back(url_, std::move(line));
    }
    url_ = next;
    reply_ = {};
    reply_.redirectCookies = std::move(cookies);
    bodyBytes_ = 0;
    buffer_.clear();
    headBytes_ = 0;
    headLines_ = 0;
    state_ = State::connecting;
    // Not from within the socket's own signal, which would delete it under its caller.
    QMetaObject::invokeMethod(
        this, [this] { open(); }, Qt::QueuedConnection);
    closeSocket();
    return false;
}

void WebRequest::Exchange::parseBody() {
    switch (state_) {
    case State::untilClosed:
    case State::body:
    case State::chunkData: {
        const qint64 take =
            state_ == State::untilClosed ? buffer_.size() : std::min(bodyLeft_, qint64(buffer_.size()));
        if (bodyBytes_ + take > maxBodyBytes_) {
            finish(Failure::tooLarge, "The reply is too large");
            return;
        }
        const qint64 room = head_.keptBodyBytes < 0 ? take : head_.keptBodyBytes - reply_.body.size();
        reply_.body += buffer_.left(std::min(take, room));
        bodyBytes_ += take;
        buffer_.remove(0, take);
        bodyLeft_ -= state_ == State::untilClosed ? 0 : take;
        if (bodyLeft_ == 0 && state_ == State::body) {
            finish(Failure::none, {});
        } else if (bodyLeft_ == 0 && state_ == State::chunkData) {
            state_ = State::chunkEnd;
        }
        return;
    }
    case State::chunkEnd: {
        const qsizetype lineEnd = buffer_.startsWith('\n') ? 1 : buffer_.startsWith("\r\n") ? 2 : 0;
        if (lineEnd > 0) {
            buffer_.remove(0, lineEnd);
            state_ = State::chunkSize;
        } else if (buffer_ != "\r") {
            finish(Failure::malformed, "A chunk of the reply does not end with a line end");
        }
        return;
    }
    case State::chunkSize: {
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0 ? buffer_.size() > maxChunkLineBytes : end > maxChunkLineBytes) {
            finish(Failure::malformed, "A chunk's size line of the reply is too long");
            return;
        }
        if (end < 0) {
            return;
        }
        QByteArray size = buffer_.left(end).trimmed();
        buffer_.remove(0, end + 1);
        if (const qsizetype extensions = size.indexOf(';'); extensions >= 0) {
            size = size.left(extensions).trimmed();
        }
        bool ok = size.size() <= 15 && !size.isEmpty();
        const qint64 bytes = ok ? size.toLongLong(&ok, 16) : 0;
        if (!ok || bytes < 0) {
            finish(Failure::malformed, "A chunk's size of the reply is no number");
        } else if (bodyBytes_ + bytes > maxBodyBytes_) {
            finish(Failure::tooLarge, "The reply is too large");
        } else if (bytes == 0) {
            state_ = State::trailers;
        } else {
            bodyLeft_ = bytes;
            state_ = State::chunkData;
        }
        return;
    }
    default: return;
    }
}

void WebRequest::Exchange::closed() {
    if (!socket_ || !isRunning()) {
        return;
    }
    // What came before the end is still to be read.
    receive();
    if (!isRunning() || !socket_) {
        return;
    }
    if (state_ == State::untilClosed) {
        finish(Failure::none, {});
    } else if (socket_->error() != QAbstractSocket::UnknownSocketError &&
               socket_->error() != QAbstractSocket::RemoteHostClosedError) {
        finish(Failure::connection, socket_->errorString());
    } else {
        finish(Failure::connection, "The connection ended before the reply did");
    }
}

void WebRequest::Exchange::reportProgress() {
    const bool headCame = state_ != State::connecting && state_ != State::head && isRunning();
    platform::mainQueue().post([link = link_, received = bodyBytes_,
                                sent = std::max<qint64>(0, writtenBytes_ - headWireBytes_),
                                status = headCame ? reply_.status : 0] {
        if (link->request) {
            link->request->progressed(received, sent, status);
        }
    });
}

void WebRequest::Exchange::finish(Failure failure, const QString& error) {
    state_ = State::ended;
    reply_.failure = failure;
    reply_.error = error;
    if (failure != Failure::none) {
        reply_.body.clear();
    }
    buffer_.clear();
    closeSocket();
    platform::mainQueue().post([link = link_, reply = std::move(reply_), url = url_]() mutable {
        if (link->request) {
            link->request->ended(std::move(reply), std::move(url));
        }
    });
}

void WebRequest::Exchange::closeSocket() {
    if (socket_) {
        QAbstractSocket* socket = std::exchange(socket_, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

}  // namespace ui
