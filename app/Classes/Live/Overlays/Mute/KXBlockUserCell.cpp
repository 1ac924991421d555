/*
 * Fills and lays out one row of the list. setModel keeps a copy of the model and writes its texts,
 * and a tap on the button hands that copy to the delegate. The row does not change on a tap; what
 * becomes of it is up to the delegate.
 */
#include "app/Classes/Live/Overlays/Mute/KXBlockUserCell.h"

#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Network/Barrage/KXChatMessage.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"

namespace kx {
namespace {

constexpr int margin = 12;
constexpr int lineHeight = 20;
constexpr int timeWidth = 120;
constexpr QSize buttonSize(56, 28);

}  // namespace

KXBlockUserCell::KXBlockUserCell()
    : name_(new ui::Label(this, {}, ui::font(14))),
      time_(new ui::Label(this, {}, ui::font(11), ui::theme::secondaryText, Qt::AlignRight)),
      message_(new ui::Label(this, {}, ui::font(12), ui::theme::secondaryText)),
      unblock_(new ui::Button(this, "解禁", ui::font(13), ui::theme::accent)) {
    unblock_->setBorder(ui::theme::accent);
    unblock_->setCornerRadius(4);
    unblock_->onClick = [this] {
        if (delegate) {
            delegate->unBlockUser(model_);
        }
    };
}

void KXBlockUserCell::setModel(const KXBlockUserModel& model) {
    // Keeps the raw name and text for the tap; only the labels get the converted ones.
    model_ = model;
    name_->setText(shownName(model.blockName));
    time_->setText(model.createTime);
    message_->setText(shownContent(unescapeChatText(model.msg)));
}

void KXBlockUserCell::layoutSubviews() {
    unblock_->setGeometry(
        {QPoint(width() - margin - buttonSize.width(), (height() - buttonSize.height()) / 2), buttonSize});
    // The texts end one margin before the button: in a row 320 wide the button starts at 252,
    // which leaves 228, of which the name gets 108 and the time 120.
    const int textWidth = unblock_->x() - 2 * margin;
    const int top = height() / 2 - lineHeight;
    name_->setGeometry(margin, top, textWidth - timeWidth, lineHeight);
    time_->setGeometry(margin + name_->width(), top, timeWidth, lineHeight);
    message_->setGeometry(margin, top + lineHeight, textWidth, lineHeight);
}

}  // namespace kx
