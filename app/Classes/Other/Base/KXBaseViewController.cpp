#include "app/Classes/Other/Base/KXBaseViewController.h"

#include <algorithm>

#include "app/Common/Log/Logger.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

constexpr QColor hintColor{84, 84, 84};
/// At half strength, a line of one point looks like one of half a point.
constexpr QColor barLineColor{203, 203, 207, 128};
constexpr QSize captionSize{160, 40};

ui::Label* centredLabel(QWidget* parent, const QString& text, int fontSize, const QColor& color, QSize size) {
    ui::Label* label = labelWithText(parent, text, fontSize, color, Qt::AlignHCenter);
    label->resize(size);
    return label;
}

void hideIfBuilt(QWidget* state) {
    if (state) {
        state->hide();
    }
}

}  // namespace

void KXBaseViewController::addBaseNavigation(const QString& title) {
    navBgView_ = new ui::View(this, Qt::white);
    navBgView_->resize(width(), navigationHeight);

    titleLabel_ = new ui::Label(navBgView_, title, ui::boldFont(18), Qt::black, Qt::AlignHCenter);
    titleLabel_->resize(160, ui::theme::barHeight);
    titleLabel_->setCenter({width() / 2, 40});

    backBtn_ = ui::Button::withPicture(navBgView_, "nav_back.png", [this] { backBtnClick(); });
    setCenterY(backBtn_, 42);

    createSeperatorLine(navBgView_, barLineColor)->setGeometry(0, navigationHeight - 1, width(), 1);
}

void KXBaseViewController::setRightBarButton(ui::Button* button) {
    const int margins = button->title().isEmpty() ? 0 : 30;
    button->setParent(navBgView_);
    button->resize(std::max(ui::theme::barHeight, button->sizeHint().width() + margins),
                   ui::theme::barHeight);
    button->move(width() - button->width(), ui::theme::statusBarHeight);
}

ui::View* KXBaseViewController::containerView() {
    if (!containerView_) {
        containerView_ = new ui::View(this);
        containerView_->setGeometry(rect().adjusted(0, navigationHeight, 0, 0));
        if (navBgView_) {
            containerView_->stackUnder(navBgView_);
        }
    }
    return containerView_;
}

void KXBaseViewController::goBack(bool animated) {
    if (delegate && delegate->baseBackBtnClick()) {
        return;
    }
    if (navigation() && navigation()->pages().size() >= 2) {
        navigation()->pop(animated);
    } else {
        dismiss(animated);
    }
}

void KXBaseViewController::navIconClick() {
    if (delegate) {
        delegate->baseHomeLogoClick();
    }
}

void KXBaseViewController::showNeedLogin() {
    if (!needLoginView_) {
        constexpr int side = 120;
        needLoginView_ = new ui::View(this);
        auto* picture = new ui::ImageView(needLoginView_, "icon_need_login.png");
        picture->resize(side, side);
        ui::Label* label = centredLabel(needLoginView_, "没有登录啊, 亲～", 12, hintColor, {100, 40});
        label->setCenter({side / 2, bottom(picture) + 20});

        auto* button = new ui::Button(needLoginView_, "立即登录", ui::font(16));
        button->setBackgroundColor({0, 156, 249});
        button->setCornerRadius(5);
        button->resize(100, 32);
        button->setCenter({side / 2, bottom(label) + 20});
        button->onClick = [this] { doLogin(); };
        needLoginView_->setGeometry(
            {middle() - QPoint(side / 2, side / 2 + 40), QSize(side, bottom(button))});
    }
    needLoginView_->show();
}

void KXBaseViewController::hideNeedLogin() {
    hideIfBuilt(needLoginView_);
}

ui::View* KXBaseViewController::addCaptionedPicture(const QString& pictureName, ui::Label* caption,
                                                    int captionOffset) {
    auto* group = new ui::View(this);
    auto* picture = new ui::ImageView(group, pictureName);
    const int groupWidth = std::max(picture->width(), caption->width());
    setCenterX(picture, groupWidth / 2);
    caption->setParent(group);
    caption->setCenter({groupWidth / 2, picture->height() + captionOffset});
    group->setGeometry(
        {middle() - QPoint(groupWidth, picture->height()) / 2, QSize(groupWidth, bottom(caption))});
    return group;
}

void KXBaseViewController::showLoadFaild() {
    if (!loadFaildImgView_) {
        ui::Label* caption = centredLabel(nullptr, "网络错误, 点击刷新～", 12, hintColor, captionSize);
        loadFaildImgView_ = addCaptionedPicture("icon_network_failed.png", caption, 20);
        ui::onTap(loadFaildImgView_, [this] { loadFaildImgClick(); });
    }
    loadFaildImgView_->show();
}

void KXBaseViewController::hideLoadFaild() {
    hideIfBuilt(loadFaildImgView_);
}

void KXBaseViewController::loadFaildImgClick() {
    logWarning("KXBaseViewController: 代理未实现");
}

void KXBaseViewController::showNormalNone(const QString& pictureName, const QString& text) {
    if (!noramlNoneImgView_) {
        ui::Label* caption = centredLabel(nullptr, text, 16, {192, 192, 192}, captionSize);
        noramlNoneImgView_ = addCaptionedPicture(pictureName, caption, 30);
    }
    noramlNoneImgView_->show();
}

void KXBaseViewController::hideNormalNone() {
    hideIfBuilt(noramlNoneImgView_);
}

void KXBaseViewController::showSearchHistoryNone() {
    if (!historyNoneView_) {
        constexpr int blankHeight = 150;  // Left free in the middle of the panel.
        constexpr int gap = 30;
        historyNoneView_ = new ui::View(this, Qt::white);
        historyNoneView_->setGeometry(rect());
        ui::View* line = createSeperatorLine(historyNoneView_, {233, 233, 233});
        line->resize(180, 1);
        line->setCenter(middle() - QPoint(0, blankHeight / 2 + gap));
        setBottom(centredLabel(historyNoneView_, "暂无搜索记录", 17, {219, 224, 214}, {width(), 30}),
                  top(line) - gap);
    }
    historyNoneView_->show();
}

void KXBaseViewController::hideSearchHistoryNone() {
    hideIfBuilt(historyNoneView_);
}

}  // namespace kx
