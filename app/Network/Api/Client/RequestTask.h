// A handle of one HTTP request; null where a callback runs without one. Main thread.
#pragma once

#include <QPointer>
#include <QString>

class QNetworkReply;

namespace kx {

class RequestTask {
public:
    RequestTask() = default;
    explicit RequestTask(QNetworkReply& reply);

    explicit operator bool() const { return !url_.isEmpty(); }

    /// May hold the session's token: pass it through maskSecrets() before logging it.
    const QString& url() const { return url_; }

    /// The request then fails as cancelled. Does nothing once it has ended.
    void cancel() const;

private:
    QPointer<QObject> reply_;
    QString url_;
};

}  // namespace kx
