// One line of text input. Main thread.
#pragma once

#include "ui/controls/TextInput.h"

class QLineEdit;

namespace ui {

class Button;

class TextField : public TextInput {
public:
    /// The characters that a phone's keyboard of that kind has; others cannot be typed.
    enum class Keyboard { standard, ascii, number, phone };

    explicit TextField(QWidget* parent, const QString& placeholder = {}, const QFont& font = ui::font(15));

    std::function<void()> onReturn;
    /// Sees what an edit would make of the text, and refuses it by returning false.
    std::function<bool(const QString& text)> accepts;

    QString text() const { return text_; }
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    void setAlignment(Qt::Alignment alignment);
    void setSecure(bool secure);
    void setKeyboard(Keyboard keyboard) { keyboard_ = keyboard; }
    /// A button that empties the field, shown while there is text being edited.
    void setClearButtonEnabled(bool enabled);
    /// White, with a thin rounded border and some room around the text.
    void setRoundedStyle();

protected:
    void layoutSubviews() override;
    void editingChanged() override;

private:
    TextField(QWidget* parent, QLineEdit* editor, const QFont& font);
    void edited(const QString& text);

    QLineEdit* editor_;
    Button* clear_ = nullptr;
    QString text_;
    Keyboard keyboard_ = Keyboard::standard;
};

}  // namespace ui
