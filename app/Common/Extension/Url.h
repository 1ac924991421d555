// Building and reading addresses as text. Any thread.
#pragma once

#include <QString>
#include <QStringConverter>

#include "app/Common/Extension/Parameters.h"

namespace kx {

/// Escapes what may not stand in a URL. Reserved characters, "&" and "=" among them, stay.
QString urlEscapeString(const QString& text);

/// Appends `query` behind "?", or behind "&" if the address has a query already.
QString appendQuery(const QString& url, const QString& query);

/// Appends every entry, escaped by urlEscapeString(); empty values too.
QString addQueryParams(const QString& url, const Parameters& parameters);

/// The pairs of "a=1&b=%41", decoded. A piece that is not one key and one value is skipped, as is one
/// that does not decode.
Parameters dictionaryFromQuery(const QString& query,
                               QStringConverter::Encoding encoding = QStringConverter::Utf8);

/// The address as it may be logged: without the values of its tokens and keys.
QString maskSecrets(const QString& url);

}  // namespace kx
