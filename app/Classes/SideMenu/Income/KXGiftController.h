// The host's income of this month or the last: gifts, gold beans and adverts. Main thread.
#pragma once

#include <array>

#include "app/Classes/SideMenu/Income/IncomeList.h"
#include "app/Classes/SideMenu/LightPage.h"

namespace kx {

class KXGiftController : public LightPage {
protected:
    void viewDidLoad() override;

private:
    void initData();
    void addGiftSubviews();
    void segmentedClick(int index);
    void navRightClick();

    bool isCurMonth_ = true;
    DayRange curMonth_;  ///< Ends on the day that the page was opened.
    DayRange lastMonth_;
    std::array<IncomeList*, 3> lists_{};  ///< In the order of the segments.
    IncomeList* shownList_ = nullptr;
};

}  // namespace kx
