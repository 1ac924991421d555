// An income list with a section for each day; days and records run from the newest. Main thread.
#pragma once

#include <algorithm>
#include <map>

#include "app/Classes/SideMenu/Income/IncomeList.h"
#include "app/Classes/SideMenu/Income/IncomeRecords.h"
#include "app/Classes/SideMenu/Income/KXGiftHeaderView.h"

namespace kx {

template <std::derived_from<DatedRecord> Record, typename Cell>
class DailyIncomeList : public IncomeList {
public:
    DailyIncomeList(QWidget* parent, const Source& source, std::function<DayRange()> chosenRange)
        : IncomeList(parent, source, std::move(chosenRange)) {
        setRowHeight(Cell::cellHeight);
        sectionCount = [this] { return static_cast<int>(days_.size()); };
        sectionHeaderHeight = [](int) { return 24; };
        makeSectionHeader = [this](int section) { return new KXGiftHeaderView(day(section).first); };
        rowCount = [this](int section) { return static_cast<int>(day(section).second.size()); };
        makeCell = [this](ui::IndexPath path) { return new Cell(day(path.section).second.at(path.row)); };
    }

protected:
    void clearRows() override { days_.clear(); }

    void addRows(const QJsonArray& rows) override {
        for (Record& record : listFromJson<Record>(rows)) {
            if (const QString key = record.stringYearMonthDay(); !key.isEmpty()) {
                std::vector<Record>& records = days_[key];
                const auto place =
                    std::ranges::upper_bound(records, record.dateline, std::greater(), &Record::dateline);
                records.insert(place, std::move(record));
            }
        }
    }

private:
    using Days = std::map<QString, std::vector<Record>, std::greater<>>;

    const typename Days::value_type& day(int section) const { return *std::next(days_.begin(), section); }

    Days days_;
};

}  // namespace kx
