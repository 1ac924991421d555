// A handle of one HTTP request; null where a callback runs without one. Main thread.
#pragma once

#include <QPointer>
#include <QString>

namespace ui {
class WebRequest;
}

namespace kx {

class RequestTask {
public:
    RequestTask() = default;
    explicit RequestTask(ui::WebRequest& request);

    explicit operator bool() const { return !url_.isEmpty(); }

    /// May hold the session's token: pass it through maskSecrets() before logging it.
    const QString& url() const { return url_; }

    /// The request then fails as cancelled. Does nothing once it has ended.
    void cancel() const;

private:
    QPointer<QObject> request_;
    QString url_;
};

}  // namespace kx
