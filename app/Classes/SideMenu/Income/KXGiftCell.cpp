#include "app/Classes/SideMenu/Income/KXGiftCell.h"

#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"

namespace kx {

KXGiftCell::KXGiftCell(const KXGiftRecordModel& gift)
    : nickName_(labelWithText(this, gift.nickname, 14, Qt::black)),
      giftName_(labelWithText(this, gift.name + 'x' + QString::number(gift.count), 14, ui::rgb(0x009FF9))),
      timeLabel_(labelWithText(this, gift.stringTime(), 14, ui::rgb(0xB9B9B9), Qt::AlignRight)) {
    setBackgroundColor(Qt::white);
}

void KXGiftCell::layoutSubviews() {
    nickName_->setGeometry(15, 0, width() * 5 / 16, cellHeight);
    timeLabel_->setGeometry(width() - 15 - 80, 0, 80, cellHeight);
    const int x = right(nickName_) + 10;
    giftName_->setGeometry(x, 0, left(timeLabel_) - 10 - x, cellHeight);
}

}  // namespace kx
