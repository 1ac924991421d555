#include "app/Network/Api/Client/RequestTask.h"

#include <QNetworkReply>

namespace kx {

RequestTask::RequestTask(QNetworkReply& reply) : reply_(&reply), url_(reply.url().toEncoded()) {}

void RequestTask::cancel() const {
    if (auto* reply = qobject_cast<QNetworkReply*>(reply_); reply && reply->isRunning()) {
        reply->abort();
    }
}

}  // namespace kx
