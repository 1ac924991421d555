#include "app/Classes/SideMenu/Income/KXCoinCell.h"

#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"

namespace kx {

KXCoinCell::KXCoinCell(const KXCoinModel& coin)
    : numLabel_(labelWithText(this, (coin.isIncome() ? "收入" : "支出") + QString::number(coin.count), 16,
                              ui::rgb(0x009FF9), Qt::AlignRight)),
      source_(labelWithText(this, coin.channelDesc, 14, Qt::black)),
      timeLabel_(labelWithText(this, coin.stringTime(), 13, ui::rgb(0xB9B9B9))),
      coinId_(labelWithText(this, coin.orderid, 12, ui::rgb(0xB9B9B9))),
      beLeftLabel_(labelWithText(this, QString("(余额%1)").arg(coin.after), 13, Qt::black, Qt::AlignRight)) {
    setBackgroundColor(Qt::white);
}

void KXCoinCell::layoutSubviews() {
    numLabel_->setGeometry(width() - 115, 20, 100, 20);
    source_->setGeometry(15, 20, qMin(source_->sizeHint().width(), 180), 20);
    timeLabel_->setGeometry(right(source_) + 5, 20, timeLabel_->sizeHint().width(), 20);
    coinId_->setGeometry(15, 40, 180, 20);
    beLeftLabel_->setGeometry(width() - 115, 40, 100, 20);
}

}  // namespace kx
