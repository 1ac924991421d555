/*
 * Stores URL patterns as a tree with one level per component and finds handlers by walking it.
 * Patterns and URLs are split by the same function, so their components line up. Registration puts
 * the handler at the last node of its path; opening collects values on the way down, adds those of
 * the query and calls a copy of the handler found. A handler may therefore change the routes while
 * it runs.
 */
#include "app/Common/Route/KXRouter.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "app/Common/Extension/Url.h"

namespace kx {
namespace {

constexpr auto wildcard = "~";
constexpr QLatin1String schemeSeparator("://");

QString unescape(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList pathComponentsFromURL(const QString& url) {
    QStringList components;
    QString rest = url;
    if (const qsizetype end = url.indexOf(schemeSeparator); end >= 0) {
        components.append(url.left(end));
        rest = url.mid(end + schemeSeparator.size());
        if (!rest.isEmpty() && !rest.contains(schemeSeparator)) {
            components.append(wildcard);
        }
    }
    for (const QString& component : rest.section('?', 0, 0).split('/', Qt::SkipEmptyParts)) {
        components.append(unescape(component));
    }
    return components;
}

void addQueryValues(const QString& url, std::map<QString, QString>& values) {
    for (const QString& piece : url.section('?', 1, 1).split('&')) {
        if (const QStringList parts = piece.split('='); parts.size() >= 2) {
            values[parts[0]] = parts[1];
        }
    }
}

}  // namespace

KXRouter& KXRouter::sharedIsntance() {
    static auto* router = new KXRouter;
    return *router;
}

void KXRouter::registerURLPattern(const QString& pattern, Handler handler) {
    ObjectHandler returningNothing;
    // An empty handler stays empty instead of being wrapped, because openURL() and objectForURL()
    // test for it before they call.
    if (handler) {
        returningNothing = [handler = std::move(handler)](const RouteParameters& parameters) {
            handler(parameters);
            return std::any();
        };
    }
    registerURLPatternToObjectHandler(pattern, std::move(returningNothing));
}

void KXRouter::registerURLPatternToObjectHandler(const QString& pattern, ObjectHandler handler) {
    Node* node = &routes_;
    for (const QString& component : pathComponentsFromURL(pattern)) {
        // Adds a missing node without a handler. Registering a pattern again replaces its handler
        // and keeps the longer patterns below it.
        node = &node->children[component];
    }
    node->handler = std::move(handler);
}

void KXRouter::deregisterURLPattern(const QString& pattern) {
    QStringList components = pathComponentsFromURL(pattern);
    if (components.isEmpty()) {
        return;
    }
    const QString last = components.takeLast();
    Node* parent = &routes_;
    for (const QString& component : components) {
        const auto child = parent->children.find(component);
        if (child == parent->children.end()) {
            return;
        }
        parent = &child->second;
    }
    parent->children.erase(last);
}

void KXRouter::openURL(const QString& url, RouteParameters::Completion completion, std::any userInfo) const {
    auto match = extractParametersFromURL(urlEscapeString(url));
    if (!match || !match->handler) {
        return;
    }
    for (auto& [name, value] : match->values) {
        value = unescape(value);
    }
    match->handler({std::move(match->values), std::move(completion), std::move(userInfo)});
}

std::any KXRouter::objectForURL(const QString& url, std::any userInfo) const {
    auto match = extractParametersFromURL(urlEscapeString(url));
    if (!match || !match->handler) {
        return {};
    }
    return match->handler({std::move(match->values), {}, std::move(userInfo)});
}

bool KXRouter::canOpenURL(const QString& url) const {
    return extractParametersFromURL(url).has_value();
}

QString KXRouter::generateURLWithPattern(const QString& pattern, const QStringList& values) {
    static const QRegularExpression placeholder("(?<!^):[^/?&]+");
    QString url;
    qsizetype copied = 0;
    auto matches = placeholder.globalMatch(pattern);
    for (auto value = values.begin(); value != values.end() && matches.hasNext(); ++value) {
        const auto match = matches.next();
        url += pattern.mid(copied, match.capturedStart() - copied) + *value;
        copied = match.capturedEnd();
    }
    return url + pattern.mid(copied);
}

std::optional<KXRouter::Match> KXRouter::extractParametersFromURL(const QString& url) const {
    std::map<QString, QString> values{{KXRouterParameterURL, url}};
    const Node* node = &routes_;
    for (const QString& component : pathComponentsFromURL(url)) {
        // In text order, so a parameter goes before the literal siblings that begin with a letter.
        const auto child = std::ranges::find_if(node->children, [&](const auto& entry) {
            // Among "42", ":id" and "~", the component "42" takes the literal, since digits sort
            // before the colon, while "43" takes ":id". The choice is final: no sibling is tried
            // if the rest of the path fails.
            return entry.first == component || entry.first == wildcard || entry.first.startsWith(':');
        });
        if (child != node->children.end()) {
            if (child->first.startsWith(':')) {
                values[child->first.mid(1)] = component;
            }
            node = &child->second;
        } else if (!node->handler) {
            return std::nullopt;
        }
    }
    // Added last, so a query value replaces a path value of the same name.
    addQueryValues(url, values);
    return Match{node->handler, std::move(values)};
}

}  // namespace kx
