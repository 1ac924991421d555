#include "app/Classes/SideMenu/Ad/AdManagerCell.h"

#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"

namespace kx {

AdManagerCell::AdManagerCell(const QString& title, const QString& value)
    : leftLabel_(labelWithText(this, title, 14)),
      rightIcon_(new ui::ImageView(this, "more_arrow.png")),
      maxRightLabel_(labelWithText(this, value, 14, ui::rgb(0x969696), Qt::AlignRight)) {
    setBackgroundColor(Qt::white);
}

void AdManagerCell::layoutSubviews() {
    constexpr int labelWidth = 140;
    leftLabel_->setGeometry(16, 0, labelWidth, height());
    rightIcon_->move(width() - 12 - rightIcon_->width(), (height() - rightIcon_->height()) / 2);
    maxRightLabel_->setGeometry(rightIcon_->x() - 4 - labelWidth, 0, labelWidth, height());
}

}  // namespace kx
