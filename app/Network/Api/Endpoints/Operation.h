// An operation of the API as a constant that is called like a function. Main thread.
//
//     inline constexpr Operation<Text, Number> loadRank{get("rank/{id}.json"), {"id", "nums"}, "t=1"};
//     loadRank("77", 20, callbacks);  // GET rank/77.json?t=1&nums=20
//
// The keys name the arguments in order. An argument whose key stands in braces in the path goes there.
#pragma once

#include <array>

#include "app/Common/Extension/Text.h"
#include "app/Network/Api/Client/KXNetworkManager.h"

namespace kx::KXAPITool {

/// How an operation carries the user's token.
enum class Sid {
    none,
    param,         ///< As the parameter "sid", left out without a token.
    paramOrEmpty,  ///< The same, but empty without a token.
    required,      ///< The same, but without a token nothing is sent and `error` runs at once.
    path,          ///< In the query, also of a POST.
};

struct Endpoint {
    Verb verb;
    const char* path;
    Sid sid;
    KXClientType client;
};

constexpr Endpoint get(const char* path, Sid sid = Sid::none) {
    return {Verb::get, path, sid, KXClientType::api};
}

constexpr Endpoint post(const char* path, Sid sid = Sid::none, KXClientType client = KXClientType::api) {
    return {Verb::post, path, sid, client};
}

RequestTask send(const Endpoint& endpoint, const Parameters& arguments, ApiCallbacks callbacks,
                 bool useCache = false);

/// Outside text, made harmless as one component of a path or one value of a query.
QString urlComponent(const QString& text);

/// 0 to 99999; it keeps caches on the way from answering.
quint32 randomQueryValue();

// The kinds of argument.
using Text = QString;
using Number = qint64;
/// Sent even when it is absent.
struct TextOrEmpty : QString {
    TextOrEmpty(const QString& text) : QString(defaultByString(text)) {}
    TextOrEmpty(const char* text) : TextOrEmpty(QString(text)) {}
};

/// The parameters that a text such as "source=web&verscr=1" fixes.
Parameters fixedParameters(const char* query);

template <typename... Args>
struct Operation {
    Endpoint endpoint;
    std::array<const char*, sizeof...(Args)> keys{};
    const char* fixed = "";

    void operator()(const Args&... args, ApiCallbacks callbacks = {}) const {
        send(endpoint, parameters(args...), std::move(callbacks));
    }

    Parameters parameters(const Args&... args) const {
        Parameters result = fixedParameters(fixed);
        [[maybe_unused]] auto key = keys.begin();
        (result.safeSetValue(*key++, args), ...);
        return result;
    }
};

/// A GET that may be answered from the response cache first, so that success can run twice.
template <typename... Args>
struct CachedOperation {
    Operation<Args...> operation;

    void operator()(const Args&... args, ApiCallbacks callbacks = {}, bool useCache = false) const {
        send(operation.endpoint, operation.parameters(args...), std::move(callbacks), useCache);
    }
};

}  // namespace kx::KXAPITool
