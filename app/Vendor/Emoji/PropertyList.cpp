#include "app/Vendor/Emoji/PropertyList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace kx {
namespace {

/// From the start of an element to its end.
QJsonValue readValue(QXmlStreamReader& xml) {
    const QString tag = xml.name().toString();
    if (tag == "array") {
        QJsonArray array;
        while (xml.readNextStartElement()) {
            array.append(readValue(xml));
        }
        return array;
    }
    if (tag == "dict") {
        QJsonObject dictionary;
        while (xml.readNextStartElement()) {
            const QString key = xml.readElementText();
            if (!xml.readNextStartElement()) {
                break;
            }
            dictionary[key] = readValue(xml);
        }
        return dictionary;
    }
    const QString text = xml.readElementText();
    return tag == "true" || tag == "false" ? QJsonValue(tag == "true") : QJsonValue(text);
}

}  // namespace

QJsonValue readPropertyList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement()) {
        return {};
    }
    const QJsonValue value = readValue(xml);
    return xml.hasError() ? QJsonValue() : value;
}

}  // namespace kx
