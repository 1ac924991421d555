#include "app/Network/Api/Client/HttpClient.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>

#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "platform/core/Timer.h"
#include "platform/device/Machine.h"
#include "ui/core/TlsTrust.h"

namespace kx {
namespace {

using Kind = RequestFailure::Kind;

constexpr qint64 maxReplyBytes = 16 << 20;
/// The whole request may take this many time-outs, however steadily its bytes trickle.
constexpr int deadlineTimeouts = 4;

/// Watches one request and reports how it ended. A child of its reply.
class Transfer : public QObject {
public:
    Transfer(QNetworkReply& reply, HttpClient::Options options, ReplyFormat format,
             HttpClient::Completion completion)
        : QObject(&reply),
          reply_(reply),
          task_(reply),
          options_(std::move(options)),
          format_(format),
          completion_(std::move(completion)) {
        connect(&reply, &QNetworkReply::uploadProgress, this, [this] { restartTimer(); });
        connect(&reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received) { receive(received); });
        connect(&reply, &QNetworkReply::finished, this, [this] { finish(); });
        restartTimer();
        deadline_.start(options_.timeout * deadlineTimeouts,
                        [this] { abort(failure(Kind::timedOut, "The request ran past its deadline")); });
    }

private:
    RequestFailure failure(Kind kind, const QString& description) const { return {task_, kind, description}; }

    void restartTimer() {
        timer_.start(options_.timeout, [this] { abort(failure(Kind::timedOut, "The request timed out")); });
    }

    void receive(qint64 bytesSoFar) {
        restartTimer();
        if (bytesSoFar > maxReplyBytes) {
            abort(failure(Kind::malformed, "The reply is too large"));
        }
    }

    void abort(RequestFailure reason) {
        abortReason_ = std::move(reason);
        task_.cancel();
    }

    void finish() {
        timer_.cancel();
        deadline_.cancel();
        reply_.disconnect(this);
        reply_.deleteLater();
        if (completion_) {
            // Cancelling finishes a reply on the spot, and nobody expects a callback inside cancel().
            platform::mainQueue().post(
                [completion = std::move(completion_), end = result()] { completion(end); });
        }
    }

    HttpClient::Result result() const {
        const int status = reply_.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (abortReason_) {
            return *abortReason_;
        }
        if (reply_.error() == QNetworkReply::OperationCanceledError) {
            return failure(Kind::cancelled, "The request was cancelled");
        }
        if (status != 0 && status / 100 != 2) {
            return failure(Kind::status, QString("The server answered with status %1").arg(status));
        }
        if (reply_.error() != QNetworkReply::NoError) {
            return failure(Kind::connection, maskSecrets(reply_.errorString()));
        }
        return decode(reply_.readAll());
    }

    HttpClient::Result decode(const QByteArray& body) const {
        const QString type =
            reply_.header(QNetworkRequest::ContentTypeHeader).toString().section(';', 0, 0).trimmed();
        const bool acceptable = options_.acceptedTypes.isEmpty() || (type.isEmpty() && body.isEmpty()) ||
                                options_.acceptedTypes.contains(type, Qt::CaseInsensitive);
        if (!acceptable) {
            return failure(Kind::contentType, "Unacceptable content type: " + type);
        }
        if (format_ == ReplyFormat::bytes || body.trimmed().isEmpty()) {
            return HttpResponse{task_, body};
        }
        const QJsonValue json = parseJson(body);
        if (!json.isObject() && !(json.isArray() && format_ == ReplyFormat::json)) {
            return failure(Kind::malformed, "The reply is not the JSON that was expected");
        }
        return HttpResponse{task_, body, json};
    }

    QNetworkReply& reply_;
    const RequestTask task_;
    const HttpClient::Options options_;
    const ReplyFormat format_;
    HttpClient::Completion completion_;
    std::optional<RequestFailure> abortReason_;
    platform::Timer timer_;     ///< Restarts at each byte.
    platform::Timer deadline_;  ///< Does not.
};

void shareCookieJar(QNetworkAccessManager& network) {
    static QPointer<QNetworkCookieJar> jar;
    if (!jar) {
        jar = new QNetworkCookieJar;
    }
    network.setCookieJar(jar);
    jar->setParent(QCoreApplication::instance());
}

QString defaultUserAgent() {
    const auto facts = platform::machine().facts.get();
    return QString::fromStdString(facts.appName + '/' + facts.appVersion + " (" + facts.model + "; " +
                                  facts.systemName + ' ' + facts.systemVersion + ')');
}

QUrl resolve(const QString& baseURL, const HttpRequest& request) {
    QString url = request.url;
    if (!baseURL.isEmpty() && QUrl(url).isRelative()) {
        url = baseURL + (baseURL.endsWith('/') ? "" : "/") + url.mid(url.startsWith('/') ? 1 : 0);
    }
    // What was escaped already is not escaped again. A stray "%" is, or QUrl would escape every "%".
    static const QRegularExpression escapedTwice("%25(?=[0-9A-Fa-f]{2})");
    url = urlEscapeString(url).replace(escapedTwice, "%");
    if (request.verb == Verb::get && !request.parameters.isEmpty()) {
        url = appendQuery(url, request.parameters.formEncoded());
    }
    return QUrl(url);
}

QHttpPart formPart(const QString& disposition, const QByteArray& content) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; " + disposition);
    part.setBody(content);
    return part;
}

QNetworkReply* postMultipart(QNetworkAccessManager& network, const QNetworkRequest& head,
                             const Parameters& fields, const FilePart& file) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, text] : fields) {
        form->append(formPart(QString(R"(name="%1")").arg(name), text.toUtf8()));
    }
    QHttpPart filePart =
        formPart(QString(R"(name="%1"; filename="%2")").arg(file.field, file.fileName), file.content);
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
    form->append(filePart);
    QNetworkReply* reply = network.post(head, form);
    form->setParent(reply);
    return reply;
}

QNetworkReply* start(QNetworkAccessManager& network, QNetworkRequest head, const HttpRequest& request) {
    if (request.verb == Verb::get) {
        return network.get(head);
    }
    if (request.file) {
        return postMultipart(network, head, request.parameters, *request.file);
    }
    head.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return network.post(head, request.parameters.formEncoded());
}

}  // namespace

HttpClient::HttpClient(Options options) : options_(std::move(options)) {}

HttpClient::~HttpClient() {
    cancelAll();
    delete network_;
}

QStringList HttpClient::jsonTypes() {
    return {"application/json", "text/json", "text/javascript"};
}

RequestTask HttpClient::send(const HttpRequest& request, Completion completion) {
    QNetworkRequest head(resolve(options_.baseURL, request));
    head.setHeader(QNetworkRequest::UserAgentHeader,
                   options_.userAgent.isEmpty() ? defaultUserAgent() : options_.userAgent);
    if (head.url().scheme() == "https") {
        head.setSslConfiguration(ui::trustedTlsConfiguration());
    }
    QNetworkReply& reply = *start(network(), head, request);
    new Transfer(reply, options_, request.format, std::move(completion));
    return RequestTask(reply);
}

std::vector<RequestTask> HttpClient::tasks() const {
    std::vector<RequestTask> running;
    if (network_) {
        for (auto* reply : network_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
            if (reply->isRunning()) {
                running.emplace_back(*reply);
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

QNetworkAccessManager& HttpClient::network() {
    if (!network_) {
        // Most clients are never destroyed; as the application's child, its thread still ends in time.
        auto* network = new QNetworkAccessManager(QCoreApplication::instance());
        shareCookieJar(*network);
        network_ = network;
    }
    return static_cast<QNetworkAccessManager&>(*network_);
}

}  // namespace kx
