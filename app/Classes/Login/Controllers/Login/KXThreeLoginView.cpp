#include "app/Classes/Login/Controllers/Login/KXThreeLoginView.h"

#include "app/Classes/Login/Controllers/Login/LoginPlatformCell.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Kits/Social/SocialKit.h"
#include "ui/controls/Label.h"

namespace kx {

KXThreeLoginView::KXThreeLoginView(QWidget* parent)
    : View(parent),
      splitLine_(createSeperatorLine(this, lineColor)),
      viewTitle_(labelWithText(this, "其他登录方式", 14, {}, Qt::AlignHCenter)),
      wbCell_(addCell("sina", "微博登录", "ic_login_weibo")),
      wxCell_(addCell("weixin", "微信登录", "ic_login_wechat")),
      qqCell_(addCell("qq", "QQ登录", "ic_login_qq")) {
    viewTitle_->setBackgroundColor(Qt::white);
    viewTitle_->resize(100, 30);
    if (!socialKit().isWeChatInstalled()) {
        setWidth(wxCell_, 0);
        wxCell_->hide();
    }
}

void KXThreeLoginView::layoutSubviews() {
    splitLine_->setGeometry(8, 20, width() - 16, 1);
    viewTitle_->setCenter({width() / 2, top(splitLine_)});

    const int gap = (width() - 3 * LoginPlatformCell::side) / 4;
    const int cellTop = bottom(viewTitle_) + 10;
    wxCell_->move((width() - wxCell_->width()) / 2, cellTop);
    wbCell_->move(right(wxCell_) + gap, cellTop);
    qqCell_->move(left(wxCell_) - gap - qqCell_->width(), cellTop);
}

ui::View* KXThreeLoginView::addCell(const QString& name, const QString& title, const QString& iconName) {
    auto* cell = new LoginPlatformCell(this, title, iconName);
    cell->onClick = [this, name] { quickLoginEvent(name); };
    return cell;
}

void KXThreeLoginView::quickLoginEvent(const QString& name) {
    if (delegate) {
        delegate->didSelectPlatform(name);
    }
}

}  // namespace kx
