// Sends HTTP requests with one base address, user agent and time-out, and checks the form of the replies.
// Main thread. Each request has a connection of its own (ui::WebRequest), which a time-out closes.
//
// All clients share one cookie jar: the platform knows some requests only by their session cookie.
#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "app/Common/Extension/Parameters.h"
#include "app/Network/Api/Client/Callbacks.h"
#include "platform/core/Clock.h"

namespace kx {

enum class Verb { get, post };

/// What a reply's body must be, unless it is empty.
enum class ReplyFormat { bytes, json, jsonObject };

struct FilePart {
    QString field;
    QString fileName;
    QString contentType;
    QByteArray content;
};

struct HttpRequest {
    Verb verb = Verb::get;
    QString url;                   ///< Absolute, or a path below the base. What is not yet escaped will be.
    Parameters parameters;         ///< The query of a GET, the form of a POST.
    std::optional<FilePart> file;  ///< Makes the form multipart.
    ReplyFormat format = ReplyFormat::jsonObject;
};

struct HttpResponse {
    RequestTask task;
    QByteArray body;
    QJsonValue json;  ///< Null for an empty body and for ReplyFormat::bytes.
};

class HttpClient {
public:
    struct Options {
        QString baseURL;
        QString userAgent;  ///< The app's name and version, if empty.
        /// How long a request may go without progress; the whole request may take four times as long.
        platform::Duration timeout = std::chrono::seconds(60);
        QStringList acceptedTypes;  ///< Any content type, if empty.
    };
    using Result = std::variant<HttpResponse, RequestFailure>;
    using Completion = std::function<void(const Result&)>;

    explicit HttpClient(Options options);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    /// Cancels what is running.
    ~HttpClient();

    /// The content types under which JSON is properly sent.
    static QStringList jsonTypes();

    const Options& options() const { return options_; }
    void setTimeout(platform::Duration timeout) { options_.timeout = timeout; }

    /// `completion`, if there is one, runs once, later, on the main queue.
    RequestTask send(const HttpRequest& request, Completion completion);

    /// The requests that are running, oldest first.
    std::vector<RequestTask> tasks() const;
    void cancelAll() const;

private:
    /// The parent of the requests that run.
    QObject& requests();

    Options options_;
    QPointer<QObject> requests_;
};

}  // namespace kx
