// Tolerant reading of what servers send: a value that is missing, null or of the wrong kind gives the
// default, and numbers and texts convert both ways. Any thread.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kx {

/// Missing or null.
bool isEmpty(const QJsonValue& value);

/// Nothing unless the value is a text, a number or a boolean.
std::optional<QString> asText(const QJsonValue& value);
std::optional<qint64> asInteger(const QJsonValue& value);
std::optional<double> asDouble(const QJsonValue& value);
std::optional<bool> asBool(const QJsonValue& value);
/// A whole number alone, as a number, a text or a boolean; not "abc" or 0.9, which asInteger reads as 0.
/// What a server's answer code must be.
std::optional<qint64> asWholeNumber(const QJsonValue& value);

/// "" when missing or null, a number as text, anything else as it is.
QJsonValue safeValueForKey(const QJsonObject& object, const QString& key);

/// The text "null" gives the default too.
QString safeStringValueForKey(const QJsonObject& object, const QString& key,
                              const QString& defaultValue = "");
QString safeStringValueAtIndex(const QJsonArray& array, qsizetype index, const QString& defaultValue = "");

qint64 safeIntegerValueForKey(const QJsonObject& object, const QString& key, qint64 defaultValue = 0);
float safeFloatValueForKey(const QJsonObject& object, const QString& key, float defaultValue = 0);
bool safeBoolValueForKey(const QJsonObject& object, const QString& key, bool defaultValue = false);
QJsonObject safeDictForKey(const QJsonObject& object, const QString& key);
QJsonArray safeArrayForKey(const QJsonObject& object, const QString& key);

/// Stores nothing when the key or the text is absent.
void safeSetValue(QJsonObject& object, const QString& key, const QString& text);

/// Any JSON value, also a lone number or text; undefined when the bytes are not JSON.
QJsonValue parseJson(const QByteArray& bytes);

/// The object or array that the text holds, else undefined.
QJsonValue JSONObject(const QString& text);

/// What the text holds under strict Base64; undefined when it is not Base64 or not JSON.
QJsonValue parseBase64Json(const QString& text);

/// Indented. Absent, with a console line, for anything but an object or an array.
QString JSONString(const QJsonValue& value);

QByteArray compactJson(const QJsonObject& object);

}  // namespace kx
