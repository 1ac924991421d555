/*
 * Wraps a QLineEdit and keeps the last accepted text in text_, which is what text() returns.
 * Typing and the clear button both go through edited(), which either restores text_ or stores the
 * new text and reports onChange. The program's setText skips the checks and the report. Focus and
 * text changes end in editingChanged(), which updates the clear button and the room left for it.
 */
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/core/Calls.h"
#include "ui/core/Theme.h"

namespace ui {
namespace {

constexpr int clearButtonWidth = 26;

bool hasKey(TextField::Keyboard keyboard, QChar key) {
    const bool isDigit = key >= '0' && key <= '9';
    switch (keyboard) {
    case TextField::Keyboard::standard: return true;
    case TextField::Keyboard::ascii: return key >= ' ' && key <= '~';
    case TextField::Keyboard::number: return isDigit;
    case TextField::Keyboard::phone: return isDigit || QStringView(u"+*#,;").contains(key);
    }
    return false;
}

/// The usual mask, a black circle, is as wide as a CJK character in our font, and so is the CJK font's
/// bullet; a Latin font's bullet makes a row of close dots, as a phone shows them.
class SecureEntryStyle : public QProxyStyle {
public:
    static constexpr QChar maskCharacter{0x2022};

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return maskCharacter.unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }

    static SecureEntryStyle* shared() {
        // A widget does not own the style it is given, so this one instance serves all secure
        // fields and is never deleted.
        static auto* instance = new SecureEntryStyle;
        return instance;
    }
};

/// Only the families, so that the editor still takes its size and weight from the field.
QFont maskFont() {
    QStringList families = fontFamilies();
    families.prepend("DejaVu Sans");
    QFont result;
    result.setFamilies(families);
    return result;
}

}  // namespace

// Delegates so that the editor exists before the base class is built, and its exact type is still
// at hand for editor_.
TextField::TextField(QWidget* parent, const QString& placeholder, const QFont& font)
    : TextField(parent, new QLineEdit, font) {
    setPlaceholder(placeholder);
}

TextField::TextField(QWidget* parent, QLineEdit* editor, const QFont& font)
    : TextInput(parent, editor, font), editor_(editor) {
    editor_->setFrame(false);
    // Taken by value, so the reference that edited() works with outlasts any change its callbacks
    // make to the editor.
    connect(editor_, &QLineEdit::textEdited, this, [this](QString text) { edited(text); });
    connect(editor_, &QLineEdit::returnPressed, this, [this] { call(onReturn); });
}

void TextField::setText(const QString& text) {
    text_ = text;
    // QLineEdit::setText moves the cursor to the end, so text that the user has just typed must
    // not be set again.
    if (editor_->text() != text) {
        editor_->setText(text);
    }
    editingChanged();
}

void TextField::setPlaceholder(const QString& placeholder) {
    editor_->setPlaceholderText(placeholder);
    setAccessibleDescription(placeholder);
}

void TextField::setAlignment(Qt::Alignment alignment) {
    editor_->setAlignment(alignment | Qt::AlignVCenter);
}

void TextField::setSecure(bool secure) {
    if (secure) {
        editor_->setStyle(SecureEntryStyle::shared());
    }
    // A default QFont has no attributes of its own, so the editor goes back to inheriting the
    // field's font.
    editor_->setFont(secure ? maskFont() : QFont());
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setClearButtonEnabled(bool enabled) {
    delete std::exchange(clear_, nullptr);
    if (enabled) {
        clear_ = Button::withPicture(this, "ui_clear", [this] { edited({}); });
    }
    editingChanged();
}

void TextField::setRoundedStyle() {
    setBackgroundColor(Qt::white);
    setBorder(theme::separator);
    setCornerRadius(6);
    setContentsMargins(6, 0, 4, 0);
}

void TextField::edited(const QString& text) {
    // Characters already in text_ pass too, so a text set by the program can be edited even if the
    // keyboard lacks some of them.
    const bool isTypable = std::ranges::all_of(
        text, [this](QChar key) { return hasKey(keyboard_, key) || text_.contains(key); });
    if (!isTypable || (accepts && !accepts(text))) {
        // Puts the cursor back where it was before the refused edit: typing "a" into "12" after
        // the 1 gives "1a2" with the cursor at 2, and 2 - (3 - 2) = 1.
        const auto cursor = editor_->cursorPosition() - (text.size() - text_.size());
        editor_->setText(text_);
        editor_->setCursorPosition(static_cast<int>(cursor));
        return;
    }
    // Stored before the report, so a callback that asks for text() gets the new one.
    setText(text);
    call(onChange, text);
}

void TextField::editingChanged() {
    if (clear_) {
        clear_->setVisible(isEditing() && !text_.isEmpty());
    }
    layoutSubviews();
}

void TextField::layoutSubviews() {
    TextInput::layoutSubviews();
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
    // the window is not shown yet.
    const bool showsClear = clear_ && !clear_->isHidden();
    editor_->setTextMargins(0, 0, showsClear ? clearButtonWidth : 0, 0);
    if (clear_) {
        clear_->setGeometry(contentsRect().right() + 1 - clearButtonWidth, 0, clearButtonWidth, height());
    }
}

}  // namespace ui
