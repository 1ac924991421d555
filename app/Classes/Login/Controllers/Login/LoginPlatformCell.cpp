#include "app/Classes/Login/Controllers/Login/LoginPlatformCell.h"

#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"

namespace kx {

LoginPlatformCell::LoginPlatformCell(QWidget* parent, const QString& title, const QString& iconName)
    : Control(parent) {
    constexpr int iconSide = 40;
    resize(side, side);
    auto* icon = new ui::ImageView(this, iconName);
    icon->setGeometry((side - iconSide) / 2, 10, iconSide, iconSide);
    labelWithText(this, title, 12, {}, Qt::AlignHCenter)->setGeometry(0, bottom(icon) + 5, side, 20);
}

void LoginPlatformCell::activate(const QPoint& /*position*/) {
    ui::call(onClick);
}

}  // namespace kx
