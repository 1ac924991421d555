// Maps URL patterns such as "scheme://user/:id" to handlers. Main thread.
//
// A component ":name" takes any text and hands it on under that name; "~" takes any text.
#pragma once

#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <map>
#include <optional>

namespace kx {

/// The key under which a handler finds the URL that was opened.
constexpr auto KXRouterParameterURL = "KXRouterParameterURL";

struct RouteParameters {
    using Completion = std::function<void(const std::any& result)>;

    std::map<QString, QString> values;  ///< From the path and the query.
    Completion completion;              ///< The opener's, for the handler to call.
    std::any userInfo;
};

class KXRouter {
public:
    using Handler = std::function<void(const RouteParameters&)>;
    using ObjectHandler = std::function<std::any(const RouteParameters&)>;

    static KXRouter& sharedIsntance();

    void registerURLPattern(const QString& pattern, Handler handler);
    void registerURLPatternToObjectHandler(const QString& pattern, ObjectHandler handler);
    /// Also removes the longer patterns that begin with it.
    void deregisterURLPattern(const QString& pattern);

    /// Does nothing when no handler matches.
    void openURL(const QString& url, RouteParameters::Completion completion = {},
                 std::any userInfo = {}) const;
    /// What the matching handler returns. Values of the query stay escaped.
    std::any objectForURL(const QString& url, std::any userInfo = {}) const;
    /// Whether the URL matches a path, even one at which no handler ends.
    bool canOpenURL(const QString& url) const;

    /// Fills the pattern's ":name" placeholders in order; those without a value stay.
    static QString generateURLWithPattern(const QString& pattern, const QStringList& values);

private:
    struct Node {
        std::map<QString, Node> children;
        ObjectHandler handler;
    };
    struct Match {
        ObjectHandler handler;
        std::map<QString, QString> values;
    };

    std::optional<Match> extractParametersFromURL(const QString& url) const;

    Node routes_;
};

}  // namespace kx
