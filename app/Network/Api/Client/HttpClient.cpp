/*
 * Turns an HttpRequest into one ui::WebRequest and its outcome into a response or a typed failure.
 * send() resolves the address, builds the head with form and cookies, and attaches a Transfer,
 * which dies with its request. The Transfer runs two timers, stores the cookies at the end, judges
 * the reply in result() and decode(), and posts the completion to the main queue. The requests
 * hang below one parent object per client, where tasks() and cancelAll() find them.
 */
#include "app/Network/Api/Client/HttpClient.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "app/Network/Api/Client/CookieJar.h"
#include "platform/core/Timer.h"
#include "platform/device/Machine.h"
#include "ui/core/WebRequest.h"

namespace kx {
namespace {

using Kind = RequestFailure::Kind;

// 16 MiB, or 16,777,216 bytes. Each request gets it as its limit, and a reply that fails as too
// large is reported as malformed.
constexpr qint64 maxReplyBytes = 16 << 20;
/// The whole request may take this many time-outs, however steadily its bytes trickle.
constexpr int deadlineTimeouts = 4;

/// Watches one request and reports how it ended. A child of its request.
class Transfer : public QObject {
public:
    // The options are copied, so a later setTimeout() affects only requests sent after it. With a
    // time-out of 60 s a request is given up after 60 s without progress, or 240 s after its start
    // even if bytes keep coming.
    Transfer(ui::WebRequest& request, HttpClient::Options options, ReplyFormat format,
             HttpClient::Completion completion)
        : QObject(&request),
          request_(request),
          task_(request),
          options_(std::move(options)),
          format_(format),
          completion_(std::move(completion)) {
        // A request that waits for a connection of its host has not started: its time counts from then.
        request.onStarted = [this] {
            restartTimer();
            deadline_.start(options_.timeout * deadlineTimeouts,
                            [this] { abort(failure(Kind::timedOut, "The request ran past its deadline")); });
        };
        request.onProgress = [this] { restartTimer(); };
        request.onFinished = [this] { finish(); };
    }

private:
    RequestFailure failure(Kind kind, const QString& description) const { return {task_, kind, description}; }

    void restartTimer() {
        timer_.start(options_.timeout, [this] { abort(failure(Kind::timedOut, "The request timed out")); });
    }

    /// Closes the connection on the spot.
    void abort(RequestFailure reason) {
        // Stored before cancel(), which runs finish() at once: result() must find the time-out
        // here, or it would report a plain cancellation.
        abortReason_ = std::move(reason);
        request_.cancel();
    }

    // Runs for success, time-out and cancellation alike. The timers stop first, since this object
    // lives on until the event loop deletes the request. Cookies are stored before the completion
    // is posted, so a request sent from the completion can already carry them.
    void finish() {
        timer_.cancel();
        deadline_.cancel();
        request_.onStarted = nullptr;
        request_.onProgress = nullptr;
        request_.deleteLater();
        keepCookies(request_);
        if (completion_) {
            // Cancelling finishes a request on the spot, and nobody expects a callback inside cancel().
            platform::mainQueue().post(
                [completion = std::move(completion_), end = result()] { completion(end); });
        }
    }

    // The order of the tests decides the kind. The stored reason comes before the cancellation it
    // caused. The status comes before the state of the body, so a 500 with a malformed body is a
    // status failure, while a 200 with such a body is malformed. Dividing by 100 lets 204 pass and
    // 304 fail.
    HttpClient::Result result() const {
        using Failure = ui::WebRequest::Failure;
        const ui::WebRequest::Reply& reply = request_.reply();
        if (abortReason_) {
            return *abortReason_;
        }
        if (reply.failure == Failure::cancelled) {
            return failure(Kind::cancelled, "The request was cancelled");
        }
        // A status is a success only if it is one of 2xx; a reply that failed without one failed otherwise.
        if ((reply.status != 0 || reply.failure == Failure::none) && reply.status / 100 != 2) {
            return failure(Kind::status, QString("The server answered with status %1").arg(reply.status));
        }
        if (reply.failure == Failure::malformed || reply.failure == Failure::tooLarge) {
            return failure(Kind::malformed, reply.error);
        }
        if (reply.failure != Failure::none) {
            return failure(Kind::connection, maskSecrets(reply.error));
        }
        return decode(reply);
    }

    HttpClient::Result decode(const ui::WebRequest::Reply& reply) const {
        const QByteArray& body = reply.body;
        // Parameters are cut off, so "text/html; charset=utf-8" is compared as "text/html". A
        // reply with neither type nor body passes too, as a 204 may come.
        const QString type = QString::fromLatin1(reply.field("content-type")).section(';', 0, 0).trimmed();
        const bool acceptable = options_.acceptedTypes.isEmpty() || (type.isEmpty() && body.isEmpty()) ||
                                options_.acceptedTypes.contains(type, Qt::CaseInsensitive);
        if (!acceptable) {
            return failure(Kind::contentType, "Unacceptable content type: " + type);
        }
        // A blank body is a success with null JSON even where an object was asked for; the
        // completion has to tell it apart.
        if (format_ == ReplyFormat::bytes || body.trimmed().isEmpty()) {
            return HttpResponse{task_, body};
        }
        const QJsonValue json = parseJson(body);
        // An object suits both JSON formats, an array only ReplyFormat::json; a bare number or
        // string suits neither.
        if (!json.isObject() && !(json.isArray() && format_ == ReplyFormat::json)) {
            return failure(Kind::malformed, "The reply is not the JSON that was expected");
        }
        return HttpResponse{task_, body, json};
    }

    static void keepCookies(const ui::WebRequest& request);

    ui::WebRequest& request_;
    const RequestTask task_;
    const HttpClient::Options options_;
    const ReplyFormat format_;
    HttpClient::Completion completion_;
    std::optional<RequestFailure> abortReason_;
    platform::Timer timer_;     ///< Restarts at each byte.
    platform::Timer deadline_;  ///< Does not.
};

// Cookies set along a redirect are kept under the address that set them, and before those of the
// final reply, so the final reply wins where both set the same cookie.
void Transfer::keepCookies(const ui::WebRequest& request) {
    for (const auto& [url, line] : request.reply().redirectCookies) {
        CookieJar::shared().keep(line, url);
    }
    for (const QByteArray& line : request.reply().fieldsNamed("set-cookie")) {
        CookieJar::shared().keep(line, request.url());
    }
}

QString defaultUserAgent() {
    const auto facts = platform::machine().facts.get();
    return QString::fromStdString(facts.appName + '/' + facts.appVersion + " (" + facts.model + "; " +
                                  facts.systemName + ' ' + facts.systemVersion + ')');
}

QUrl resolve(const QString& baseURL, const HttpRequest& request) {
    QString url = request.url;
    if (!baseURL.isEmpty() && QUrl(url).isRelative()) {
        // Joins base and path with one slash, whether both, one or neither brings its own.
        url = baseURL + (baseURL.endsWith('/') ? "" : "/") + url.mid(url.startsWith('/') ? 1 : 0);
    }
    // What was escaped already is not escaped again. A stray "%" is, or QUrl would escape every "%".
    static const QRegularExpression escapedTwice("%25(?=[0-9A-Fa-f]{2})");
    // For example, "a%20b" becomes "a%2520b" and returns to "a%20b", while "5%" becomes "5%25" and
    // stays so, since no two hex digits follow.
    url = urlEscapeString(url).replace(escapedTwice, "%");
    if (request.verb == Verb::get && !request.parameters.isEmpty()) {
        url = appendQuery(url, request.parameters.formEncoded());
    }
    return QUrl(url);
}

/// A form of text fields and one file, as a browser sends it.
std::pair<QByteArray, QByteArray> multipartForm(const Parameters& fields, const FilePart& file) {
    // 128 random bits, so that no text or file content holds the boundary by chance and ends its
    // part early.
    const QByteArray boundary = "kx-form-" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Quotes and line ends in a name would end the header that holds it.
    const auto quoted = [](const QString& text) {
        return text.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    };
    QByteArray body;
    const auto part = [&](const QByteArray& headers, const QByteArray& content) {
        // `headers` ends with a line end of its own, so the one added here makes the blank line
        // before the content.
        body += "--" + boundary + "\r\n" + headers + "\r\n" + content + "\r\n";
    };
    for (const auto& [name, text] : fields) {
        part("Content-Disposition: form-data; name=\"" + quoted(name) + "\"\r\n", text.toUtf8());
    }
    part("Content-Type: " + quoted(file.contentType) + "\r\nContent-Disposition: form-data; name=\"" +
             quoted(file.field) + "\"; filename=\"" + quoted(file.fileName) + "\"\r\n",
         file.content);
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + boundary, body};
}

ui::WebRequest::Head headOf(const QUrl& url, const HttpRequest& request) {
    ui::WebRequest::Head head{.method = request.verb == Verb::get ? "GET" : "POST", .url = url};
    if (request.verb == Verb::post) {
        auto [type, body] = request.file
                                ? multipartForm(request.parameters, *request.file)
                                : std::pair<QByteArray, QByteArray>("application/x-www-form-urlencoded",
                                                                    request.parameters.formEncoded());
        head.fields.emplace_back("Content-Type", type);
        head.body = std::move(body);
    }
    if (const QByteArray cookies = CookieJar::shared().fieldFor(url); !cookies.isEmpty()) {
        head.fields.emplace_back("Cookie", cookies);
    }
    return head;
}

}  // namespace

HttpClient::HttpClient(Options options) : options_(std::move(options)) {}

// Cancelling posts the completions before the requests are deleted, so they still run after the
// client has gone. `requests_` is null if nothing was sent or the application object has already
// deleted it.
HttpClient::~HttpClient() {
    cancelAll();
    delete requests_;
}

QStringList HttpClient::jsonTypes() {
    return {"application/json", "text/json", "text/javascript"};
}

RequestTask HttpClient::send(const HttpRequest& request, Completion completion) {
    ui::WebRequest::Head head = headOf(resolve(options_.baseURL, request), request);
    head.fields.emplace_back(
        "User-Agent", (options_.userAgent.isEmpty() ? defaultUserAgent() : options_.userAgent).toUtf8());
    auto* exchange = new ui::WebRequest(std::move(head), maxReplyBytes, &requests());
    new Transfer(*exchange, options_, request.format, std::move(completion));
    return RequestTask(*exchange);
}

// A finished request stays a child until the event loop deletes it, hence the test for
// isRunning(). The result is a list of its own, so cancelAll() does not walk the children while it
// cancels.
std::vector<RequestTask> HttpClient::tasks() const {
    std::vector<RequestTask> running;
    if (requests_) {
        for (QObject* child : requests_->children()) {
            if (auto* request = dynamic_cast<ui::WebRequest*>(child); request && request->isRunning()) {
                running.emplace_back(*request);
            }
        }
    }
    return running;
}

void HttpClient::cancelAll() const {
    for (const RequestTask& task : tasks()) {
        task.cancel();
    }
}

QObject& HttpClient::requests() {
    if (!requests_) {
        // Most clients are never destroyed; the application object takes their requests with it.
        requests_ = new QObject(QCoreApplication::instance());
    }
    return *requests_;
}

}  // namespace kx
