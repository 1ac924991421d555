/*
 * Reads loosely typed JSON, where a number may come as text or a flag as a number. The as...()
 * functions convert one value or return nothing, and the safe...() functions look a value up and
 * put a default in place of nothing. The rest parses and writes JSON text.
 */
#include "app/Common/Extension/Json.h"

#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"

namespace kx {
namespace {

// The text "null" is treated like a missing value, so it gives the default too.
QString textOrDefault(const QJsonValue& value, const QString& defaultValue) {
    const auto text = asText(value);
    return text && *text != "null" ? *text : defaultValue;
}

// toInteger() gives 0 for a fraction or a number beyond qint64, and those go on to the double
// below: 3.9 becomes 3 and -2.5 becomes -2.
qint64 truncated(const QJsonValue& number) {
    // Going through a double would lose the last digits of a large whole number.
    if (const qint64 whole = number.toInteger(); whole != 0) {
        return whole;
    }
    // The largest double below 2^63. Casting 2^63 itself to qint64 would be undefined, so 1e30 is
    // held to this limit.
    const double limit = std::nextafter(0x1p63, 0.0);
    return static_cast<qint64>(std::clamp(number.toDouble(), -limit, limit));
}

}  // namespace

bool isEmpty(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

std::optional<QString> asText(const QJsonValue& value) {
    if (value.isString()) {
        return defaultByString(value.toString());
    }
    const auto whole = asInteger(value);
    if (!whole) {
        return std::nullopt;
    }
    // A difference means that truncation or the limit changed the number, so it is written from
    // the double: 2.5 stays "2.5", while 3.0 becomes "3". A bool skips this and becomes "1" or
    // "0".
    if (value.isDouble() && static_cast<double>(*whole) != value.toDouble()) {
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return QString::number(*whole);
}

std::optional<qint64> asInteger(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return integerValue(value.toString());
    case QJsonValue::Double: return truncated(value);
    case QJsonValue::Bool: return value.toBool() ? 1 : 0;
    default: return std::nullopt;
    }
}

// Stricter than asInteger(): a JSON number of 2.5 gives nothing here, but 2 there.
std::optional<qint64> asWholeNumber(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return wholeNumber(value.toString());
    case QJsonValue::Double:
        // Only a whole number within qint64 gives other than 0; a large one keeps all its digits.
        if (const qint64 whole = value.toInteger(); whole != 0 || value.toDouble() == 0) {
            return whole;
        }
        return std::nullopt;
    case QJsonValue::Bool: return value.toBool() ? 1 : 0;
    default: return std::nullopt;
    }
}

std::optional<double> asDouble(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return doubleValue(value.toString());
    case QJsonValue::Double: return value.toDouble();
    case QJsonValue::Bool: return value.toBool() ? 1 : 0;
    default: return std::nullopt;
    }
}

std::optional<bool> asBool(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return boolValue(value.toString());
    case QJsonValue::Double: return value.toDouble() != 0;
    case QJsonValue::Bool: return value.toBool();
    default: return std::nullopt;
    }
}

// Containers pass through unchanged and everything else becomes text: 5 gives "5", and null or a
// missing key gives "". Callers therefore never get a null or undefined value.
QJsonValue safeValueForKey(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object[key];
    return value.isObject() || value.isArray() ? value : QJsonValue(asText(value).value_or(""));
}

QString safeStringValueForKey(const QJsonObject& object, const QString& key, const QString& defaultValue) {
    return textOrDefault(object[key], defaultValue);
}

// An index outside the array reads as undefined, and so gives the default.
QString safeStringValueAtIndex(const QJsonArray& array, qsizetype index, const QString& defaultValue) {
    return textOrDefault(array.at(index), defaultValue);
}

qint64 safeIntegerValueForKey(const QJsonObject& object, const QString& key, qint64 defaultValue) {
    return asInteger(object[key]).value_or(defaultValue);
}

float safeFloatValueForKey(const QJsonObject& object, const QString& key, float defaultValue) {
    return static_cast<float>(asDouble(object[key]).value_or(defaultValue));
}

bool safeBoolValueForKey(const QJsonObject& object, const QString& key, bool defaultValue) {
    return asBool(object[key]).value_or(defaultValue);
}

// A missing key or a value of another type gives an empty object; safeArrayForKey() does the same
// with an empty array.
QJsonObject safeDictForKey(const QJsonObject& object, const QString& key) {
    return object[key].toObject();
}

QJsonArray safeArrayForKey(const QJsonObject& object, const QString& key) {
    return object[key].toArray();
}

// Null and empty strings differ here: an empty text is stored, while a null one leaves the object
// as it was, including an older value under the key.
void safeSetValue(QJsonObject& object, const QString& key, const QString& text) {
    if (!key.isNull() && !text.isNull()) {
        object.insert(key, text);
    }
}

// Tries a whole document first, then the same bytes inside brackets. "5" becomes [5] and gives 5.
// Empty input gives no elements and "1,2" gives two, so both end as undefined, as does malformed
// text.
QJsonValue parseJson(const QByteArray& bytes) {
    if (const auto document = QJsonDocument::fromJson(bytes); !document.isNull()) {
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // Qt's parser takes a lone value only inside an array.
    const QJsonArray wrapped = QJsonDocument::fromJson('[' + bytes + ']').array();
    return wrapped.size() == 1 ? wrapped.first() : QJsonValue(QJsonValue::Undefined);
}

// Drops the lone values that parseJson() accepts: "5" gives undefined here.
QJsonValue JSONObject(const QString& text) {
    const QJsonValue value = parseJson(text.toUtf8());
    return value.isObject() || value.isArray() ? value : QJsonValue(QJsonValue::Undefined);
}

// Decoding stops at the first invalid character. By default Qt skips such characters, and damaged
// input could then be parsed as if it were whole.
QJsonValue parseBase64Json(const QString& text) {
    const auto bytes = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? parseJson(*bytes) : QJsonValue(QJsonValue::Undefined);
}

// Writes indented text with line breaks; compactJson() writes none. A value that is not a
// container is logged and gives a null string.
QString JSONString(const QJsonValue& value) {
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson();
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson();
    }
    logLine("Got an error: the top level of JSON must be an object or an array");
    return {};
}

QByteArray compactJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace kx
