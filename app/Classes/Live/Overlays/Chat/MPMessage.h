// One row of the chat list: a received command as rich text, laid out once, when the row is made. Main
// thread.
//
// What a viewer chose, a name or a message, is cut to a bound before it is laid out, and the bubble keeps
// within the width it is given whatever the text: see ShownText.h.
#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>

#include "ui/controls/RichText.h"

namespace kx {

enum class MessageType { chat = 0, gift = 1, welcome = 2, muteNotice = 4, greeting = 5, tip = 6 };

class MPMessage {
public:
    /// A tip is {"data": {"tip_text", "color"}}; the other types take the command as it was received.
    MPMessage(MessageType type, const QJsonObject& originMessage, int maxCellWidth);

    MessageType type() const { return type_; }
    const QJsonObject& originMessage() const { return originMessage_; }
    /// What a chat message or a tip says; absent for the other types.
    QString strContent() const;
    const ui::RichText& text() const { return text_; }
    const ui::RichText::Layout& textLayout() const { return textLayout_; }

    /// The text within the bubble.
    QRect contentFrame() const;
    /// The bubble within the row.
    QRect cellFrame() const;
    int cellHeight() const;
    /// The height of a row of one line, for rows not yet laid out.
    static int oneLineCellHeight();
    /// The widest text whose bubble fits in that width.
    static int maxCellWidthWithin(int bubbleWidth);

private:
    MessageType type_;
    QJsonObject originMessage_;
    int maxCellWidth_;
    ui::RichText text_;
    ui::RichText::Layout textLayout_;
};

}  // namespace kx
