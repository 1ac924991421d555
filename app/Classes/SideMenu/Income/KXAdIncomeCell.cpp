#include "app/Classes/SideMenu/Income/KXAdIncomeCell.h"

#include "app/Common/Extension/Text.h"
#include "app/Common/UI/WidgetExtensions.h"

namespace kx {

KXAdIncomeCell::KXAdIncomeCell(const KXAdIncomeModel& day)
    : timeLabel_(labelWithText(this, day.date, 14, ui::rgb(0x505050))),
      incomeLabel_(
          labelWithText(this, "¥" + fixedPoint(day.income, 2), 14, ui::rgb(0x009FF9), Qt::AlignRight)) {
    setBackgroundColor(Qt::white);
}

void KXAdIncomeCell::layoutSubviews() {
    const int half = width() / 2;
    timeLabel_->setGeometry(15, 0, half - 15, cellHeight);
    incomeLabel_->setGeometry(half, 0, width() - half - 15, cellHeight);
}

}  // namespace kx
