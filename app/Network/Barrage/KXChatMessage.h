// Chat messages as plain values.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace kx {

/// What every command has.
struct KXBaseMessage {
    QString cmdid;
};

/// A chat line on its way to the delegate.
struct KXChatMessage {
    QJsonObject dict;  ///< The command.
    QString text;
    QColor textColor;
    double recvTime = 0;  ///< Seconds since 1970; 0 if the server gave none.
};

/// The colour of the lines that the user has written.
constexpr QColor ownLineColor(57, 89, 227);

/// Chat text travels with the five entities of XML in place of their characters.
QString escapeChatText(QString text);
QString unescapeChatText(QString text);

}  // namespace kx
