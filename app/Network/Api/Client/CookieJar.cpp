/*
 * Parses the cookies of each reply into Qt's jar, trims the jar whenever something was set, and
 * builds the Cookie field within a byte limit.
 */
#include "app/Network/Api/Client/CookieJar.h"

#include <QHash>
#include <QNetworkCookie>
#include <algorithm>

namespace kx {

CookieJar& CookieJar::shared() {
    static auto* jar = new CookieJar;
    return *jar;
}

void CookieJar::keep(const QByteArray& line, const QUrl& url) {
    QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(line);
    cookies.removeIf([](const QNetworkCookie& cookie) {
        return cookie.name().size() + cookie.value().size() > maxCookieBytes;
    });
    if (!cookies.isEmpty() && setCookiesFromUrl(cookies, url)) {
        prune();
    }
}

// The jar keeps its cookies in the order they were set, the newest last.
void CookieJar::prune() {
    const QList<QNetworkCookie> all = allCookies();
    if (all.size() <= maxCookiesPerDomain && all.size() <= maxCookies) {
        return;
    }
    QHash<QString, int> perDomain;
    QList<QNetworkCookie> kept;
    // Walks from the newest to the oldest, so of 51 cookies of one domain the oldest is the one
    // left out.
    for (auto cookie = all.crbegin(); cookie != all.crend() && kept.size() < maxCookies; ++cookie) {
        if (++perDomain[cookie->domain()] <= maxCookiesPerDomain) {
            kept.push_back(*cookie);
        }
    }
    if (kept.size() != all.size()) {
        // Back to oldest first, the order that the next prune() relies on.
        std::reverse(kept.begin(), kept.end());
        setAllCookies(kept);
    }
}

QByteArray CookieJar::fieldFor(const QUrl& url) const {
    QByteArray field;
    for (const QNetworkCookie& cookie : cookiesForUrl(url)) {
        const QByteArray pair = cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        const qsizetype separatorBytes = field.isEmpty() ? 0 : 2;
        // The first cookie that does not fit ends the field, even if a shorter one follows.
        if (field.size() + separatorBytes + pair.size() > maxFieldBytes) {
            break;
        }
        field += (field.isEmpty() ? "" : "; ") + pair;
    }
    return field;
}

}  // namespace kx
