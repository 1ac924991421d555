#include "app/Classes/SideMenu/Flow/KXFlowCell.h"

#include "app/Common/Extension/Date.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"

namespace kx {

KXFlowCell::KXFlowCell()
    : startLabel_(labelWithText(this, "", 14, Qt::black)),
      durationLabel_(labelWithText(this, "", 14, ui::rgb(0xB9B9B9), Qt::AlignRight)),
      amountLabel_(labelWithText(this, "", 14, ui::rgb(0x009FF9), Qt::AlignRight)),
      perHourLabel_(labelWithText(this, "", 14, ui::rgb(0x009FF9), Qt::AlignRight)),
      line_(createSeperatorLine(this, ui::rgb(0xBFC7C7, 0.5))) {
    setBackgroundColor(Qt::transparent);
    setHighlightColor(Qt::transparent);
    perHourLabel_->setMinimumScale(0.7);
}

void KXFlowCell::setFlow(const KXFlowModel& flow) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(integerValue(flow.startTime));
    startLabel_->setText(date::stringMonthDayHourMinuteSecond(start));
    durationLabel_->setText(flow.consumeTime());
    amountLabel_->setText(CommonFunc::bytesToAvaiUnit(integerValue(flow.flow)));
    perHourLabel_->setText(QString("(%1/h)").arg(CommonFunc::bytesToAvaiUnit(flow.bytesPerHour())));
}

void KXFlowCell::layoutSubviews() {
    constexpr int full = getCellHeight();
    startLabel_->setGeometry(15, 0, width() * 5 / 16, full);
    durationLabel_->setGeometry(right(startLabel_) + 10, 0, 80, full);
    amountLabel_->setGeometry(width() - 110, 0, 100, full / 2);
    perHourLabel_->setGeometry(amountLabel_->geometry().translated(0, full / 2));
    line_->setGeometry(15, full - 1, width() - 30, 1);
}

}  // namespace kx
