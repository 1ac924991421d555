// Reads the XML property lists in which the emoji catalogue and the dialling codes come. Any thread.
#pragma once

#include <QJsonValue>
#include <QString>

namespace kx {

/// Numbers come as their text. Null for a file that is missing or malformed.
QJsonValue readPropertyList(const QString& path);

}  // namespace kx
