// What adverts earned on one day. Main thread.
#pragma once

#include "app/Classes/SideMenu/Income/IncomeRecords.h"
#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXAdIncomeCell : public ui::ListCell {
public:
    static constexpr int cellHeight = 60;

    explicit KXAdIncomeCell(const KXAdIncomeModel& day);

protected:
    void layoutSubviews() override;

private:
    ui::Label* timeLabel_;
    ui::Label* incomeLabel_;
};

}  // namespace kx
