/*
 * Wraps a QTextEdit for plain text, which stays the only store of the text. The editor's change
 * signal feeds onChange, so the program's own changes are made with signals blocked. A read-only
 * text is scrolled by a pan gesture, since the scroll bars are hidden.
 */
#include "ui/controls/TextView.h"

#include <QScrollBar>
#include <QTextEdit>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

TextView::TextView(QWidget* parent, const QString& placeholder, const QFont& font)
    : TextView(parent, new QTextEdit, font) {
    setPlaceholder(placeholder);
}

TextView::TextView(QWidget* parent, QTextEdit* editor, const QFont& font)
    : TextInput(parent, editor, font), editor_(editor) {
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setAcceptRichText(false);
    editor_->setTabChangesFocus(true);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(editor_, &QTextEdit::textChanged, this, [this] { call(onChange, text()); });

    const auto scroll = [this](const Pan& pan) {
        QScrollBar* bar = editor_->verticalScrollBar();
        if (pan.phase == GesturePhase::began) {
            scrollAtPanStart_ = bar->value();
        }
        // Counts from the value at the start of the pan, since the translation is the total so
        // far: from 100, a drag 30 pixels up gives 130.
        bar->setValue(scrollAtPanStart_ - pan.translation.y());
    };
    // An editable text leaves drags to the editor, and a horizontal one is left for an enclosing
    // view.
    onPan(this, scroll, [this](QPoint moved) { return editor_->isReadOnly() && !isHorizontal(moved); });
}

QString TextView::text() const {
    return editor_->toPlainText();
}

void TextView::setText(const QString& text) {
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(text);
    // A text to be read shows its beginning; one to be edited is ready for more typing.
    editor_->moveCursor(editor_->isReadOnly() ? QTextCursor::Start : QTextCursor::End);
}

void TextView::appendText(const QString& text) {
    const QSignalBlocker quiet(editor_);
    editor_->moveCursor(QTextCursor::End);
    editor_->insertPlainText(text);
    editor_->ensureCursorVisible();
}

void TextView::setPlaceholder(const QString& placeholder) {
    editor_->setPlaceholderText(placeholder);
    setAccessibleDescription(placeholder);
}

void TextView::setEditable(bool editable) {
    editor_->setReadOnly(!editable);
    // Must follow setReadOnly, which chooses interaction flags itself and would leave a read-only
    // text selectable by mouse.
    editor_->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

}  // namespace ui
