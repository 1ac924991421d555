/*
 * Holds what any wrapped editor widget needs: colours, focus, layout and the reports of editing.
 * It watches the editor's focus events through an event filter and tells the subclass through
 * editingChanged() before it calls the user's callback.
 */
#include "ui/controls/TextInput.h"

#include <QEvent>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

TextInput::TextInput(QWidget* parent, QWidget* editor, const QFont& font) : View(parent), editor_(editor) {
    editor_->setParent(this);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->installEventFilter(this);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(editor_);
    // A tap here does not reach a tap handler of an enclosing view, but pans still do.
    keepTaps(this);
    setEditorColor(QPalette::Base, Qt::transparent);
    setEditorColor(QPalette::Highlight, theme::accent);
    setEditorColor(QPalette::HighlightedText, Qt::white);
    setTextColor(theme::text);
    setPlaceholderColor(theme::placeholderText);
}

TextInput::~TextInput() {
    // The editor is a child and is destroyed later, by the QWidget base. Its last events and
    // signals must not reach members that are already gone.
    editor_->removeEventFilter(this);
    editor_->disconnect(this);
}

void TextInput::setTextColor(const QColor& color) {
    setEditorColor(QPalette::Text, color);
}

void TextInput::setPlaceholderColor(const QColor& color) {
    setEditorColor(QPalette::PlaceholderText, color);
}

void TextInput::setEditorColor(QPalette::ColorRole role, const QColor& color) {
    QPalette colors = editor_->palette();
    colors.setColor(role, color);
    editor_->setPalette(colors);
}

void TextInput::layoutSubviews() {
    editor_->setGeometry(contentsRect());
}

bool TextInput::event(QEvent* event) {
    // New margins change the contents without a resize, so the editor must be placed again here.
    if (event->type() == QEvent::ContentsRectChange) {
        layoutSubviews();
    }
    return View::event(event);
}

bool TextInput::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        editingChanged();
        call(event->type() == QEvent::FocusIn ? onEditingBegan : onEditingEnded);
    }
    return false;
}

}  // namespace ui
