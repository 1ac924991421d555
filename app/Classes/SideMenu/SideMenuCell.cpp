/*
 * Draws one menu row. The constructor builds all four child views, setTip() fills in the value and
 * reveals the arrow, and layoutSubviews() places the views by the row's current size.
 */
#include "app/Classes/SideMenu/SideMenuCell.h"

#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"

namespace kx {

SideMenuCell::SideMenuCell(const QString& title, const QString& iconName)
    : titleIcon_(new ui::ImageView(this, iconName)),
      titleLabel_(labelWithText(this, title, 15, Qt::white)),
      moreIcon_(new ui::ImageView(this, "ic_menu_more.png")),
      tipLabel_(labelWithText(this, "", 12, ui::rgb(0xBCBDBE), Qt::AlignRight)) {
    setBackgroundColor(Qt::transparent);
    setHighlightColor(ui::rgb(0x0D1429));
    tipLabel_->setMinimumScale(0.6);
    moreIcon_->hide();
}

void SideMenuCell::setTip(const QString& tip) {
    tipLabel_->setText(tip);
    moreIcon_->show();
}

// Centres each view vertically. The title is placed from the icon's frame and the tip from the
// arrow's, so those two go first. In a row 300 wide the arrow starts at 279.
void SideMenuCell::layoutSubviews() {
    const auto place = [this](QWidget* view, int x, const QSize& size) {
        view->setGeometry({QPoint(x, (height() - size.height()) / 2), size});
    };
    place(titleIcon_, 24, {22, 22});
    place(titleLabel_, right(titleIcon_) + 20, {100, 24});
    place(moreIcon_, width() - 15 - 6, {6, 12});
    place(tipLabel_, left(moreIcon_) - 5 - 60, {60, 24});
}

}  // namespace kx
