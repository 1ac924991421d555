#include "app/Classes/SideMenu/Income/KXGiftController.h"

#include "app/Classes/SideMenu/Income/AdIncomeList.h"
#include "app/Classes/SideMenu/Income/DailyIncomeList.h"
#include "app/Classes/SideMenu/Income/KXCoinCell.h"
#include "app/Classes/SideMenu/Income/KXGiftCell.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/overlays/ActionSheet.h"

namespace kx {
namespace {

constexpr IncomeList::Source gifts{.request = KXAPITool::giftListInfo,
                                   .logName = "礼物",
                                   .rowsKey = "logs",
                                   .hidesFooterAfterLastPage = true};
constexpr IncomeList::Source coins{
    .request = KXAPITool::beanListInfo, .logName = "金豆", .rowsKey = "logs", .countKey = "cnt"};
constexpr IncomeList::Source ads{.request = KXAPITool::adIncomeListInfo,
                                 .logName = "广告 ",
                                 .rowsKey = "list",
                                 .hidesFooterAfterShortFirstPage = true,
                                 .hidesFooterAfterLastPage = true};

DayRange fromFirstOfMonthTo(const QDateTime& end) {
    return {date::stringYearMonthDay(date::monthFirst(end)), date::stringYearMonthDay(end)};
}

}  // namespace

void KXGiftController::viewDidLoad() {
    setBackgroundColor(Qt::white);
    addBaseNavigation("我的收益");
    setRightBarButton(ui::Button::withPicture(nullptr, "nav_more.png", [this] { navRightClick(); }));
    initData();
    addGiftSubviews();
    segmentedClick(0);
    for (IncomeList* list : lists_) {
        list->refresh();
    }
}

void KXGiftController::initData() {
    const QDateTime today = date::now();
    const QDateTime monthBefore = date::dateWithYear(date::year(today), date::month(today) - 1, 1, 0, 0, 0);
    curMonth_ = fromFirstOfMonthTo(today);
    lastMonth_ = fromFirstOfMonthTo(date::monthEnd(monthBefore));
}

void KXGiftController::addGiftSubviews() {
    ui::View* container = containerView();
    auto* segmented = new ui::SegmentedControl(container, {"礼物明细", "金豆流水", "广告收入"}, ui::font(15));
    const int segmentedWidth = qRound(width() * 0.85);
    segmented->setGeometry((width() - segmentedWidth) / 2, 15, segmentedWidth, 30);
    segmented->onChange = [this](int index) { segmentedClick(index); };

    const auto chosenRange = [this] { return isCurMonth_ ? curMonth_ : lastMonth_; };
    lists_ = {new DailyIncomeList<KXGiftRecordModel, KXGiftCell>(container, gifts, chosenRange),
              new DailyIncomeList<KXCoinModel, KXCoinCell>(container, coins, chosenRange),
              new AdIncomeList(container, ads, chosenRange)};
    for (IncomeList* list : lists_) {
        list->setGeometry(container->rect().adjusted(0, 55, 0, 0));
        list->reloadData();
    }
}

void KXGiftController::segmentedClick(int index) {
    isCurMonth_ = true;
    shownList_ = lists_.at(index);
    for (IncomeList* list : lists_) {
        list->setVisible(list == shownList_);
    }
}

void KXGiftController::navRightClick() {
    ui::ActionSheet::open(this, "查看记录", {{"当月记录"}, {"上月记录"}}, [this](int index) {
        isCurMonth_ = index == 0;
        shownList_->beginRefreshing();
    });
}

}  // namespace kx
