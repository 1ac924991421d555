/*
 * Builds addresses by appending escaped pairs, and takes queries apart again into Parameters.
 * Everything works on plain text, without checking that the address is well formed. Reading relies
 * on null as the sign of failure: unescape() returns it for a bad piece, and safeSetValue() then
 * drops the pair.
 */
#include "app/Common/Extension/Url.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include "app/Common/Extension/Text.h"

namespace kx {
namespace {

QString unescape(const QString& text, QStringConverter::Encoding encoding) {
    static const QRegularExpression strayPercent("%(?![0-9A-Fa-f]{2})");
    // fromPercentEncoding() does not report a broken escape, so texts such as "100%" or "%4" are
    // turned away here.
    if (text.contains(strayPercent)) {
        return {};
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    // Unescaped characters are brought into the same encoding as the escaped bytes, so that one
    // decoder can read both.
    const QByteArray escaped = QStringEncoder(encoding)(text);
    const QString decoded = decoder(QByteArray::fromPercentEncoding(escaped));
    return decoder.hasError() ? QString() : defaultByString(decoded);
}

}  // namespace

QString urlEscapeString(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!*'();/?:@&=+$,"));
}

QString appendQuery(const QString& url, const QString& query) {
    return url + (url.contains('?') ? '&' : '?') + query;
}

QString addQueryParams(const QString& url, const Parameters& parameters) {
    QString result = url;
    for (const auto& [key, value] : parameters) {
        // The separator is chosen anew for each pair: the first may add "?", which makes the next
        // one use "&".
        result = appendQuery(result, urlEscapeString(key) + '=' + urlEscapeString(value));
    }
    return result;
}

Parameters dictionaryFromQuery(const QString& query, QStringConverter::Encoding encoding) {
    Parameters parameters;
    for (const QString& piece : query.split('&', Qt::SkipEmptyParts)) {
        // "a=" has two parts and gives an empty value; "a" and "a=b=c" are skipped. When a key
        // repeats, its last value wins.
        if (const QStringList parts = piece.split('='); parts.size() == 2) {
            parameters.safeSetValue(unescape(parts[0], encoding), unescape(parts[1], encoding));
        }
    }
    return parameters;
}

QString maskSecrets(const QString& url) {
    static const QRegularExpression secret("([?&](?:sid|api_token)=)[^&]+");
    return QString(url).replace(secret, R"(\1***)");
}

}  // namespace kx
