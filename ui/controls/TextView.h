// Many lines of plain text that scroll, to be edited or only read. Main thread.
#pragma once

#include "ui/controls/TextInput.h"

class QTextEdit;

namespace ui {

class TextView : public TextInput {
public:
    explicit TextView(QWidget* parent, const QString& placeholder = {}, const QFont& font = ui::font(15));

    QString text() const;
    void setText(const QString& text);
    /// Adds to the end and scrolls there.
    void appendText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    /// A text that cannot be edited scrolls when it is dragged.
    void setEditable(bool editable);

private:
    TextView(QWidget* parent, QTextEdit* editor, const QFont& font);

    QTextEdit* editor_;
    int scrollAtPanStart_ = 0;
};

}  // namespace ui
