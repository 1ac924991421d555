// What the one-line and the many-line text input share. The callbacks report what the user does, never
// what the program sets. The text stands within contentsMargins(). Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace ui {

class TextInput : public View {
public:
    ~TextInput() override;

    std::function<void(const QString& text)> onChange;
    std::function<void()> onEditingBegan;
    std::function<void()> onEditingEnded;

    void setTextColor(const QColor& color);
    void setPlaceholderColor(const QColor& color);

    bool isEditing() const { return editor_->hasFocus(); }
    void beginEditing() { editor_->setFocus(); }

protected:
    TextInput(QWidget* parent, QWidget* editor, const QFont& font);

    void layoutSubviews() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void editingChanged() {}

private:
    void setEditorColor(QPalette::ColorRole role, const QColor& color);

    QWidget* editor_;
};

}  // namespace ui
