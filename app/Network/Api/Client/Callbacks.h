// What a request reports, and to whom. Every callback runs on the main thread.
#pragma once

#include <QStringList>
#include <functional>

#include "app/Common/Extension/Json.h"
#include "app/Common/Tool/Owner.h"
#include "app/Network/Api/Client/RequestTask.h"

namespace kx {

/// No usable answer arrived.
struct RequestFailure {
    enum class Kind { cancelled, timedOut, connection, status, contentType, malformed };

    RequestTask task;
    Kind kind = Kind::connection;
    QString description;  ///< Fit for the console.
};

/// The platform's envelope. Task and envelope are both empty when an operation is refused without a
/// request, because nobody is signed in.
struct ApiReply {
    RequestTask task;
    QJsonObject envelope;

    qint64 code() const { return safeIntegerValueForKey(envelope, "code"); }
    QString message() const { return safeStringValueForKey(envelope, "message"); }
    /// "data" as it came, for fromJson() or to tell its kind.
    QJsonValue payload() const { return envelope["data"]; }
    /// "data" if it is an object, else an empty one.
    QJsonObject data() const { return safeDictForKey(envelope, "data"); }
};

/// The answer of a server that has no envelope.
struct PlainReply {
    RequestTask task;
    QString text;     ///< Absent if the body is not UTF-8.
    QJsonValue json;  ///< Null unless JSON was asked for.
};

/// Each member may be left out. At most one of the three runs, once, and none after the owner has gone.
template <typename Reply>
struct Callbacks {
    Owner owner;
    std::function<void(const Reply&)> success;
    std::function<void(const Reply&)> error;  ///< The server has refused.
    std::function<void(const RequestFailure&)> failure;

    void succeed(const Reply& reply) const { call(success, reply); }
    void refuse(const Reply& reply) const { call(error, reply); }
    void fail(const RequestFailure& reason) const { call(failure, reason); }

private:
    void call(const auto& callback, const auto& argument) const {
        if (callback && owner.isAlive()) {
            callback(argument);
        }
    }
};

using ApiCallbacks = Callbacks<ApiReply>;
/// Without an envelope there is no refusal: `error` never runs.
using PlainCallbacks = Callbacks<PlainReply>;

}  // namespace kx
