#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"

#include "ui/controls/Label.h"

namespace kx {
namespace {

constexpr QSize badgeSize(16, 16);
constexpr int badgeCornerRadius = 8;
constexpr int badgeFontSize = 10;
/// The badge's centre lies this far inside the button's top right corner, but never so far out that the
/// button cuts the badge off.
constexpr int badgeInset = 5;
constexpr QColor badgeColor(255, 59, 48);
/// Lets three digits into the badge.
constexpr double badgeMinimumScale = 0.6;

}  // namespace

MPLinkMicBtn::MPLinkMicBtn(QWidget* parent)
    : Button(parent),
      applyUserLabel_(new ui::Label(this, "0", ui::font(badgeFontSize), Qt::white, Qt::AlignCenter)) {
    applyUserLabel_->setBackgroundColor(badgeColor);
    applyUserLabel_->setCornerRadius(badgeCornerRadius);
    applyUserLabel_->setMinimumScale(badgeMinimumScale);
    applyUserLabel_->resize(badgeSize);
    setLinkMicEnabled(false);
    setApplyUserNum(0);
    sizeToFit();
}

void MPLinkMicBtn::setLinkMicEnabled(bool enabled) {
    linkMicEnabled_ = enabled;
    setPicture(enabled ? "ic_linkmic_on_normal" : "ic_linkmic_normal");
    setPicture(enabled ? "ic_linkmic_on_press" : "ic_linkmic_press", State::highlighted);
}

void MPLinkMicBtn::setApplyUserNum(qint64 count) {
    applyUserNum_ = count;
    if (count <= 0) {
        applyUserLabel_->hide();
        return;
    }
    applyUserLabel_->setText(QString::number(count));
    applyUserLabel_->show();
    applyUserLabel_->raise();
}

void MPLinkMicBtn::layoutSubviews() {
    const int halfWidth = badgeSize.width() / 2;
    const int halfHeight = badgeSize.height() / 2;
    applyUserLabel_->setCenter({width() - std::max(badgeInset, halfWidth), std::max(badgeInset, halfHeight)});
}

}  // namespace kx
