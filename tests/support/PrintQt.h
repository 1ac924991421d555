// Lets GoogleTest print Qt's texts and JSON readably. Include it before the first assertion.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << (text.isNull() ? "absent" : '"' + text.toStdString() + '"');
}

inline void PrintTo(const QJsonValue& value, std::ostream* out) {
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).sliced(1).chopped(1).constData();
}

inline void PrintTo(const QJsonObject& object, std::ostream* out) {
    PrintTo(QJsonValue(object), out);
}

QT_END_NAMESPACE
