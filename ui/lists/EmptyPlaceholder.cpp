#include "ui/lists/EmptyPlaceholder.h"

#include <algorithm>

#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"

namespace ui {

EmptyPlaceholder::EmptyPlaceholder(const QString& pictureName, const QString& text, const QFont& font,
                                   const QColor& color)
    : picture_(new ImageView(this, pictureName)),
      label_(new Label(this, text, font, color, Qt::AlignHCenter)) {
    label_->setMaxLines(0);
}

void EmptyPlaceholder::setVerticalOffset(int offset) {
    verticalOffset_ = offset;
    layoutSubviews();
}

void EmptyPlaceholder::layoutSubviews() {
    constexpr int margin = 20;
    const int gap = picture_->height() > 0 ? 12 : 0;
    const int textWidth = std::max(1, width() - 2 * margin);
    const int textHeight = label_->heightForWidth(textWidth);
    const int top = (height() - picture_->height() - gap - textHeight) / 2 + verticalOffset_;
    picture_->move((width() - picture_->width()) / 2, top);
    label_->setGeometry(margin, top + picture_->height() + gap, textWidth, textHeight);
}

}  // namespace ui
