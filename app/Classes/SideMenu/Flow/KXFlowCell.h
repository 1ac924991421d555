// A record of data usage: its start, its duration, its amount and the amount per hour. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseCell.h"
#include "app/Classes/SideMenu/Flow/KXFlowModel.h"
#include "ui/controls/Label.h"

namespace kx {

class KXFlowCell : public KXBaseCell {
public:
    static constexpr int getCellHeight() { return 60; }

    KXFlowCell();

    void setFlow(const KXFlowModel& flow);

protected:
    void layoutSubviews() override;

private:
    ui::Label* startLabel_;
    ui::Label* durationLabel_;
    ui::Label* amountLabel_;
    ui::Label* perHourLabel_;
    ui::View* line_;
};

}  // namespace kx
