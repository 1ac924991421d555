// The API clients' one cookie jar, bounded as a well-kept client bounds its own: a server that sets a
// hundred new cookies in every reply neither grows the jar nor the requests without end. Main thread.
//
// The newest cookies stay: at most maxCookiesPerDomain of one domain and maxCookies in all, each of at most
// maxCookieBytes of name and value. The Cookie field of a request holds what fits in maxFieldBytes, the
// cookies of the longest paths first.
#pragma once

#include <QByteArray>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace kx {

class CookieJar : public QNetworkCookieJar {
public:
    static constexpr int maxCookiesPerDomain = 50;
    static constexpr int maxCookies = 1000;
    static constexpr qsizetype maxCookieBytes = 4096;
    static constexpr qsizetype maxFieldBytes = 8192;

    /// One for the process, since the platform knows some requests only by their session cookie.
    static CookieJar& shared();

    /// What a "Set-Cookie" line of `url`'s reply sets.
    void keep(const QByteArray& line, const QUrl& url);
    /// The value of the Cookie field for `url`; empty if there is none.
    QByteArray fieldFor(const QUrl& url) const;
    qsizetype size() const { return allCookies().size(); }

private:
    /// Drops the oldest beyond the bounds.
    void prune();
};

}  // namespace kx
