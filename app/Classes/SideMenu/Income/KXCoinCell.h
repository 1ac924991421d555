// Gold beans gained or spent: where, when, how many, and the balance afterwards. Main thread.
#pragma once

#include "app/Classes/SideMenu/Income/IncomeRecords.h"
#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXCoinCell : public ui::ListCell {
public:
    static constexpr int cellHeight = 70;

    explicit KXCoinCell(const KXCoinModel& coin);

protected:
    void layoutSubviews() override;

private:
    ui::Label* numLabel_;
    ui::Label* source_;
    ui::Label* timeLabel_;
    ui::Label* coinId_;
    ui::Label* beLeftLabel_;
};

}  // namespace kx
