#include "app/Classes/SideMenu/Letters/KXPrivateLetterCell.h"

#include "app/Common/UI/HttpTool.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/pictures/Pictures.h"

namespace kx {

KXPrivateLetterCell::KXPrivateLetterCell()
    : avatarImgView_(new ui::ImageView(this, {}, ui::ContentMode::aspectFill)),
      userLabel_(labelWithText(this, {}, 15)),
      titleLabel_(labelWithText(this, {}, 13, ui::theme::secondaryText)),
      timeLabel_(labelWithText(this, {}, 12, ui::theme::secondaryText, Qt::AlignRight)),
      refuseView_(labelWithText(this, "已拒收", 10, Qt::white, Qt::AlignHCenter)),
      redPoint_(new ui::View(this, Qt::red)) {
    setBackgroundColor(Qt::white);
    setHighlightColor(Qt::transparent);
    refuseView_->setBackgroundColor(ui::rgb(0xE15F5C));
    redPoint_->setObjectName("redPoint");
    for (ui::View* view : std::initializer_list<ui::View*>{avatarImgView_, refuseView_, redPoint_}) {
        view->setCornerRadius(5);
    }
}

void KXPrivateLetterCell::setModel(const KXPrivateLetter& model) {
    model_ = model;
    HttpTool::downloadImage(model.avatar + "-big", ui::picture("default_avatar"), avatarImgView_);
    userLabel_->setText(model.nickname);
    titleLabel_->setText(model.title);
    timeLabel_->setText(model.time);
    refuseView_->setVisible(model.refuse);
    redPoint_->setHidden(model.readtype == KXPrivateLetter::read);
}

void KXPrivateLetterCell::layoutSubviews() {
    constexpr int column = 66;
    avatarImgView_->setGeometry(12, 8, 44, 44);
    redPoint_->setGeometry(50, 4, 10, 10);
    userLabel_->setGeometry(column, 9, width() - column - 100, 20);
    titleLabel_->setGeometry(column, 32, width() - column - 64, 18);
    timeLabel_->setGeometry(width() - 96, 9, 84, 20);
    refuseView_->setGeometry(width() - 54, 33, 42, 16);
}

}  // namespace kx
