#include "ui/core/WebRequest.h"

#include <QCoreApplication>
#include <QIODevice>
#include <set>

#include "platform/core/MainQueue.h"
#include "ui/core/Calls.h"

namespace ui {
namespace {

using platform::net::WebClient;

std::set<WebRequest*>& running() {
    static auto* requests = new std::set<WebRequest*>;
    return *requests;
}

/// The client's thread ends with the application object, whose end ends every request first: a transfer
/// left running then would report to none of Qt's objects.
WebClient& client() {
    static WebClient& shared = []() -> WebClient& {
        qAddPostRoutine([] {
            WebRequest::cancelAll();
            WebClient::shared().stop();
        });
        return WebClient::shared();
    }();
    return shared;
}

platform::net::WebFields fieldsOf(const WebRequest::Fields& fields) {
    platform::net::WebFields converted;
    for (const auto& [name, value] : fields) {
        converted.emplace_back(name.toStdString(), value.toStdString());
    }
    return converted;
}

WebRequest::Fields fieldsOf(const platform::net::WebFields& fields) {
    WebRequest::Fields converted;
    for (const auto& [name, value] : fields) {
        converted.emplace_back(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    return converted;
}

}  // namespace

/// What the client's events report to: its request, while that lives and runs. Main thread.
struct WebRequest::Link {
    WebRequest* request = nullptr;

    /// A job for the main queue that reaches the request if it is still there. What it is given moves on,
    /// so that a body is never copied on its way.
    template <typename Call>
    static auto toRequest(const std::shared_ptr<Link>& link, Call call) {
        return [link, call = std::move(call)](auto&&... given) {
            platform::mainQueue().post(
                [link, call, ... args = std::forward<decltype(given)>(given)]() mutable {
                    if (link->request) {
                        call(*link->request, std::move(args)...);
                    }
                });
        };
    }
};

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
    } else {
        start();
    }
}

WebRequest::~WebRequest() {
    running().erase(this);
    link_->request = nullptr;
    if (transfer_) {
        client().cancel(*transfer_);
    }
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
        finish(Reply{.failure = failure, .error = error});
    }
}

void WebRequest::start() {
    platform::net::WebAsk ask{.method = head_.method.toStdString(),
                              .url = url_.toEncoded(QUrl::RemoveFragment).toStdString(),
                              .fields = fieldsOf(head_.fields),
                              .body = head_.body.toStdString(),
                              .maxBodyBytes = maxBodyBytes_,
                              .keptBodyBytes = head_.keptBodyBytes,
                              .mayWait = head_.mayWait};
    if (head_.bodySource) {
        // Read on the thread "web" alone, from now on.
        ask.bodySource = [source = head_.bodySource](char* data, std::size_t room) -> std::size_t {
            const qint64 read = source->read(data, static_cast<qint64>(room));
            return read > 0 ? static_cast<std::size_t>(read) : 0;
        };
        ask.bodySourceBytes = head_.bodySourceBytes;
    }
    platform::net::WebEvents events{
        .started = Link::toRequest(link_, [](WebRequest& request) { request.began(); }),
        .progressed = Link::toRequest(
            link_,
            [](WebRequest& request, platform::net::WebProgress progress) { request.progressed(progress); }),
        .ended = Link::toRequest(
            link_,
            [](WebRequest& request, platform::net::WebAnswer answer) { request.ended(std::move(answer)); }),
    };
    transfer_ = client().start(std::move(ask), std::move(events));
}

void WebRequest::began() {
    if (isRunning() && !std::exchange(hasStarted_, true)) {
        call(onStarted);
    }
}

void WebRequest::progressed(const platform::net::WebProgress& progress) {
    // What the client reported before it heard of the end.
    if (!isRunning()) {
        return;
    }
    receivedBytes_ = progress.receivedBytes;
    sentBytes_ = progress.sentBytes;
    const bool isHead = status_ == 0 && progress.status != 0;
    status_ = progress.status;
    announcedBytes_ = progress.announcedBytes;
    if (isHead) {
        call(onHead);
        // Which may have ended it.
        if (!isRunning()) {
            return;
        }
    }
    call(onProgress);
}

void WebRequest::ended(platform::net::WebAnswer answer) {
    if (!isRunning()) {
        return;
    }
    transfer_.reset();  // The client has let it go.
    url_ = QUrl::fromEncoded(QByteArray::fromStdString(answer.url));
    sentBytes_ = answer.sentBytes;
    Reply reply{.status = answer.status,
                .fields = fieldsOf(answer.fields),
                .body = QByteArray::fromStdString(answer.body),
                .failure = answer.failure,
                .error = QString::fromStdString(answer.error)};
    for (auto& [url, line] : answer.redirectCookies) {
        reply.redirectCookies.emplace_back(QUrl::fromEncoded(QByteArray::fromStdString(url)),
                                           QByteArray::fromStdString(line));
    }
    finish(std::move(reply));
}

void WebRequest::finish(Reply reply) {
    if (!isRunning()) {
        return;
    }
    if (transfer_) {
        client().cancel(*std::exchange(transfer_, std::nullopt));
    }
    receivedBytes_ = reply.body.size();
    if (reply.status != 0) {
        status_ = reply.status;
    }
    reply_ = std::move(reply);
    isRunning_ = false;
    running().erase(this);
    call(onFinished);
}

}  // namespace ui
