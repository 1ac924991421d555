#include "app/Classes/SideMenu/Letters/KXPrivateLetterDetailView.h"

#include "app/Common/UI/HttpTool.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/Button.h"

namespace kx {
namespace {

constexpr int headerHeight = 80;
constexpr int margin = 10;
constexpr QColor hairlineColor = ui::rgb(0xAAAAAA, 0.5);

}  // namespace

KXPrivateLetterDetailView::KXPrivateLetterDetailView(QWidget* parent, const QRect& frame,
                                                     bool isFromRecieveBox)
    : View(parent), isFromRecieveBox_(isFromRecieveBox) {
    setGeometry(frame);
    setupHeader();
    setupBody();
}

void KXPrivateLetterDetailView::setupHeader() {
    constexpr int iconSide = headerHeight - 2 * margin;
    constexpr int labelHeight = 20;
    iconView_ = new ui::ImageView(this);
    iconView_->setGeometry(margin, margin, iconSide, iconSide);
    iconView_->setCornerRadius(5);

    const int column = right(iconView_) + margin;
    nickNameLabel_ = labelWithText(this, {}, 14);
    nickNameLabel_->setGeometry(column, margin, width() - column, labelHeight);
    timeLabel_ = labelWithText(this, {}, 14);
    timeLabel_->setGeometry(column, bottom(iconView_) - labelHeight, width() - column, labelHeight);
    createSeperatorLine(this, hairlineColor)->setGeometry(margin, headerHeight - 1, width() - margin, 1);
}

void KXPrivateLetterDetailView::setupBody() {
    constexpr int gap = 8;
    constexpr int buttonHeight = 44;
    auto* commitBtn = new ui::Button(this, "回复");
    commitBtn->setBackgroundColor(ui::rgb(0x009CF9));
    commitBtn->setGeometry(gap, height() - gap - buttonHeight, width() - 2 * gap, buttonHeight);
    commitBtn->setVisible(isFromRecieveBox_);
    commitBtn->onClick = [this] {
        if (delegate) {
            delegate->detailViewBtnClicked(this);
        }
    };

    contentLabel_ = new KXTopLeftLabel(this, {}, ui::font(14));
    contentLabel_->setVerticalAlignment(KXTopLeftLabel::VerticalAlignment::top);
    contentLabel_->setMaxLines(0);
    contentLabel_->setGeometry(rect().adjusted(margin, headerHeight + gap, -margin, -buttonHeight - 2 * gap));

    ui::View* bottomLine = createSeperatorLine(this, hairlineColor);
    bottomLine->setGeometry(0, bottom(contentLabel_) - 1, width(), 1);
    bottomLine->setVisible(isFromRecieveBox_);
}

void KXPrivateLetterDetailView::detailViewDataModel(const KXPrivateLetterDetail& model) {
    HttpTool::downloadImage(model.avatar + "-big", {}, iconView_);
    timeLabel_->setText("时间: " + model.dateline);
    nickNameLabel_->setText((isFromRecieveBox_ ? "发件人: " : "收件人: ") + model.nickname);
    contentLabel_->setText(model.content);
}

}  // namespace kx
