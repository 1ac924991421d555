// The list of what adverts earned, in the server's order. Main thread.
#pragma once

#include "app/Classes/SideMenu/Income/IncomeList.h"
#include "app/Classes/SideMenu/Income/KXAdIncomeCell.h"

namespace kx {

class AdIncomeList : public IncomeList {
public:
    AdIncomeList(QWidget* parent, const Source& source, std::function<DayRange()> chosenRange)
        : IncomeList(parent, source, std::move(chosenRange)) {
        setRowHeight(KXAdIncomeCell::cellHeight);
        rowCount = [this](int) { return static_cast<int>(adDates_.size()); };
        makeCell = [this](ui::IndexPath path) { return new KXAdIncomeCell(adDates_.at(path.row)); };
    }

protected:
    void clearRows() override { adDates_.clear(); }

    void addRows(const QJsonArray& rows) override {
        const auto days = listFromJson<KXAdIncomeModel>(rows);
        adDates_.insert(adDates_.end(), days.begin(), days.end());
    }

private:
    std::vector<KXAdIncomeModel> adDates_;
};

}  // namespace kx
