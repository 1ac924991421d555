// A received gift: its giver, its name and number, and the time of day. Main thread.
#pragma once

#include "app/Classes/SideMenu/Income/IncomeRecords.h"
#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXGiftCell : public ui::ListCell {
public:
    static constexpr int cellHeight = 60;

    explicit KXGiftCell(const KXGiftRecordModel& gift);

protected:
    void layoutSubviews() override;

private:
    ui::Label* nickName_;
    ui::Label* giftName_;
    ui::Label* timeLabel_;
};

}  // namespace kx
