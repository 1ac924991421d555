/*
 * Turns one applicant's record into a row and sends the host's clicks back out. setUser() stores a
 * copy of the record, picks the visible buttons from its status, composes the name line and lays
 * the row out again. A click runs the button's closure, then the cell's own action, which hands
 * the cell and the stored record to the delegate. The actions leave the row as it is: its look
 * changes with the next setUser().
 */
#include "app/Classes/Live/LinkMic/MPApplyUserCell.h"

#include "app/Classes/Live/Overlays/Chat/AttributedText.h"
#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/RichLabel.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int nameLeft = 20;
constexpr int nameHeight = 40;
constexpr int nameMaxWidth = 200;
constexpr int statusIconGap = 4;
constexpr int buttonRight = 20;
constexpr int buttonGap = 10;
constexpr QSize buttonSize(40, 24);
constexpr int buttonFontSize = 12;
constexpr double buttonBorderWidth = 0.5;
constexpr int buttonCornerRadius = 2;
constexpr QColor buttonColor(18, 183, 245);
constexpr QColor pressedTitleColor(248, 248, 248);

constexpr QSize rankBadgeSize(43, 18);
constexpr QSize medalSize(42, 18);
constexpr int nicknameFontSize = 12;
constexpr QColor nicknameColor(34, 34, 34);
constexpr int nameLineSpacing = 2;

// The closure keeps a bare pointer to the cell. The constructor passes the same cell as the
// button's parent, so the button, and the closure with it, goes when the cell does.
ui::Button* makeButton(QWidget* parent, const QString& title, void (MPApplyUserCell::*action)(),
                       MPApplyUserCell* cell) {
    auto* button = new ui::Button(parent, title, ui::font(buttonFontSize), buttonColor);
    button->setBorder(buttonColor, buttonBorderWidth);
    button->setCornerRadius(buttonCornerRadius);
    button->setBackgroundColor(buttonColor, ui::Button::State::highlighted);
    button->setTitleColor(pressedTitleColor, ui::Button::State::highlighted);
    button->resize(buttonSize);
    button->onClick = [cell, action] { (cell->*action)(); };
    return button;
}

/// The room's badges are square: the place that a rank badge takes shrinks to the badge, so that no gap
/// opens around it.
QSize rankBadgeSlot(const QString& name) {
    // A 36 by 36 badge gets 18 by 18, since the height is the tighter bound. A picture that isn't
    // found keeps the full 43 by 18.
    const QPixmap badge = ui::findPicture(name);
    return badge.isNull() ? rankBadgeSize : ui::pointSize(badge).scaled(rankBadgeSize, Qt::KeepAspectRatio);
}

void addSpace(ui::RichText& line) {
    line.append(" ", ui::boldFont(nicknameFontSize), nicknameColor);
}

/// Rank badge, fans medal and nickname, in that order.
ui::RichText nameLine(const MPLinkUser& user) {
    ui::RichText line;
    // Each space belongs to the picture before it: with neither badge nor medal, the nickname
    // starts right at the label's edge.
    if (user.permission > 0) {
        const QString badge = MPUserTool::getPermissionImageName(user.permission);
        line.append(kx_createImage(badge, rankBadgeSlot(badge)));
        addSpace(line);
    }
    if (user.fl > 0) {
        line.append(kx_createImage(MPUserTool::getFansMedalName(user.fl), medalSize,
                                   MPUserTool::getFansTitle(), MPUserTool::getFansTitleColor(user.fl)));
        addSpace(line);
    }
    line.append(user.nickname, ui::boldFont(nicknameFontSize), nicknameColor);
    line.setLineSpacing(nameLineSpacing);
    return line;
}

}  // namespace

MPApplyUserCell::MPApplyUserCell()
    : nameLabel_(new ui::RichLabel(this)),
      ignoreBtn_(makeButton(this, "忽略", &MPApplyUserCell::ignoreUser, this)),
      allowBtn_(makeButton(this, "接受", &MPApplyUserCell::allowUser, this)),
      stopBtn_(makeButton(this, "断开", &MPApplyUserCell::kickUser, this)),
      statusIcon_(new ui::ImageView(this, "ic_on_linkmic")) {
    setBackgroundColor(Qt::white);
    // The default record counts as applying, so a new cell shows "忽略" and "接受" beside an empty
    // name until it is given a user.
    setUser(user_);
}

void MPApplyUserCell::setUser(const MPLinkUser& user) {
    user_ = user;
    const bool applying = user.status == MPLinkUser::applying;
    const bool linked = user.status == MPLinkUser::linked;
    // All four are set on every call, so a reused cell keeps nothing of its last user. A status
    // other than 0 or 1 hides them all.
    ignoreBtn_->setVisible(applying);
    allowBtn_->setVisible(applying);
    stopBtn_->setVisible(linked);
    statusIcon_->setVisible(linked);

    ui::RichText line = nameLine(user);
    // One row, however long the name: what passes the width is cut off.
    ui::RichText::Layout layout = line.layout();
    // The layout is taken beforehand, because the line is moved away here.
    nameLabel_->setText(std::move(line), std::move(layout));
    // A new name can change the label's width while the cell keeps its size, and the status icon
    // has to follow it.
    layoutSubviews();
}

void MPApplyUserCell::ignoreUser() {
    if (delegate) {
        delegate->ignoreUser(this, user_);
    }
}

void MPApplyUserCell::allowUser() {
    if (delegate) {
        delegate->allowUser(this, user_);
    }
}

void MPApplyUserCell::kickUser() {
    if (delegate) {
        delegate->kickUser(this, user_);
    }
}

void MPApplyUserCell::layoutSubviews() {
    const int middle = height() / 2;
    const int nameWidth = std::min(nameLabel_->sizeHint().width(), nameMaxWidth);
    nameLabel_->setGeometry(nameLeft, middle - nameHeight / 2, nameWidth, nameHeight);
    // QRect::right() is left + width - 1, hence the + 1. A name 100 wide ends at 120, so the
    // icon's left edge lies at 124.
    statusIcon_->setCenter(
        {nameLabel_->geometry().right() + 1 + statusIconGap + statusIcon_->width() / 2, middle});

    // "接受" and "断开" share this place, as no status shows both. In a cell of 375 by 45 they lie at
    // (315, 10), and "忽略" at (265, 10).
    const QPoint buttonTop(width() - buttonRight - buttonSize.width(), middle - buttonSize.height() / 2);
    allowBtn_->move(buttonTop);
    stopBtn_->move(buttonTop);
    ignoreBtn_->move(buttonTop - QPoint(buttonGap + buttonSize.width(), 0));
}

}  // namespace kx
