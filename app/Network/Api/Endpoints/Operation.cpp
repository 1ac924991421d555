#include "app/Network/Api/Endpoints/Operation.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "app/Common/Extension/Url.h"
#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {

RequestTask send(const Endpoint& endpoint, const Parameters& arguments, ApiCallbacks callbacks,
                 bool useCache) {
    const QString token = shareInstance().token();
    if (endpoint.sid == Sid::required && token.isEmpty()) {
        callbacks.refuse({});
        return {};
    }

    QString path = endpoint.path;
    Parameters parameters;
    for (const auto& [key, value] : arguments) {
        if (const QString placeholder = '{' + key + '}'; path.contains(placeholder)) {
            path.replace(placeholder, urlComponent(value));
        } else {
            parameters.safeSetValue(key, value);
        }
    }
    static const QRegularExpression absentArgument(R"(\{\w+\})");
    path.remove(absentArgument);

    if (endpoint.sid == Sid::path) {
        path = appendQuery(path, "sid=" + urlComponent(token));
    } else if (endpoint.sid != Sid::none) {
        parameters.safeSetValue("sid", endpoint.sid == Sid::param ? token : defaultByString(token));
    }

    auto& manager = KXNetworkManager::defaultManager();
    return endpoint.verb == Verb::get
               ? manager.get(path, endpoint.client, parameters, std::move(callbacks), useCache)
               : manager.post(path, endpoint.client, parameters, std::move(callbacks));
}

QString urlComponent(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

quint32 randomQueryValue() {
    constexpr quint32 range = 100'000;
    return QRandomGenerator::global()->bounded(range);
}

Parameters fixedParameters(const char* query) {
    return dictionaryFromQuery(query);
}

}  // namespace kx::KXAPITool
