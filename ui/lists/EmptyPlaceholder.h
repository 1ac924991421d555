// A picture over a text, in the middle of a list that has no rows. Main thread.
#pragma once

#include "ui/core/View.h"

namespace ui {

class ImageView;
class Label;

class EmptyPlaceholder : public View {
public:
    /// Either the picture's name or the text may be empty.
    EmptyPlaceholder(const QString& pictureName, const QString& text, const QFont& font = ui::font(14),
                     const QColor& color = theme::secondaryText);

    Label* label() const { return label_; }
    /// Moves picture and text down from the middle.
    void setVerticalOffset(int offset);

protected:
    void layoutSubviews() override;

private:
    ImageView* picture_;
    Label* label_;
    int verticalOffset_ = 0;
};

}  // namespace ui
