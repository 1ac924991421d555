/*
 * Drives the income page with its three lists (gifts, beans and ads) against the test server under
 * a fixed wall clock. The clock decides both the range of dates that a list asks for and the
 * records that the server has to give, so it is set before the page opens. `open` brings the page
 * up from the side menu, `asked` waits for a numbered request and returns its range and paging,
 * and `newestRow` reads a list's first row. Request numbers count from the launch and per path, so
 * an added refresh shifts the ones after it.
 */
#include <QRegularExpression>

#include "app/Classes/SideMenu/Income/IncomeList.h"
#include "platform/core/Clock.h"
#include "tests/support/app/PagesTest.h"
#include "ui/controls/Label.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace test {
namespace {

constexpr auto giftPath = "/user/log.giftget";
constexpr auto beanPath = "/user/log.bean";
constexpr auto adPath = "/anchor/live_user.adMonthIncome";

class Income : public PagesTest {
protected:
    /// In the evening, when all of the day's gifts have come.
    Income() {
        // At 21:00 the last gift of the day, at 20:30, is already there, so the 10th has its full
        // three.
        setClock({{2017, 1, 10}, {21, 0}});
        launchAsHost();
        openSideMenu();
    }

    void open() {
        click("我的收益");
        settleUi();
        awaitReplies();
    }

    /// The range, the page size and the offset of the `count`th request.
    std::string asked(const char* path, std::size_t count) {
        // Waits for the reply as well as the request, so the rows are up to date when this
        // returns. A first page reads "2017-01-01 2017-01-10 20 0".
        const auto request = awaitRequest(api.server(), path, count);
        awaitReplies();
        settleUi();
        return request.parameter("stime") + " " + request.parameter("etime") + " " +
               request.parameter("nums") + " " + request.parameter("start");
    }

    static void chooseMonth(const char* month) {
        click("nav_more");
        click(month);
    }

    static void setClock(const QDateTime& time) {
        platform::clock::setWallTime(std::chrono::system_clock::from_time_t(time.toSecsSinceEpoch()));
    }

    /// The newest row of the list on show, as "yyyy-MM-dd HH:mm" where its rows have times, else its day.
    static QString newestRow() {
        auto* list = visibleWidget<kx::IncomeList>();
        // A list without a `sectionCount` callback has a single section. An empty list must be
        // caught here, since the code below builds row 0 of section 0.
        if (list == nullptr || (list->sectionCount ? list->sectionCount() : 1) == 0 ||
            list->rowCount(0) == 0) {
            return "none";
        }
        const auto textsOf = [](QWidget* made) {
            // The caller owns a cell or header made this way. The texts are copied out before it
            // is deleted.
            const std::unique_ptr<QWidget> owned(made);
            QStringList texts;
            for (const ui::Label* label : owned->findChildren<ui::Label*>()) {
                texts << label->text();
            }
            return texts;
        };
        const QStringList cell = textsOf(list->makeCell({0, 0}));
        const QStringList day = list->makeSectionHeader ? textsOf(list->makeSectionHeader(0)) : QStringList();
        // Gift and bean rows carry only a time, and their day stands in the section header. Ad
        // rows have no header and carry the whole date themselves.
        const QStringList times = cell.filter(QRegularExpression(R"(^\d\d:\d\d$)"));
        if (day.isEmpty()) {
            return cell.filter(QRegularExpression(R"(^\d{4}-\d\d-\d\d$)")).join(' ');
        }
        return day.join(' ') + " " + times.join(' ');
    }
};

// The platform gives no record later than its clock: a day's gifts come at 12:30, 16:30 and 20:30, and the ad
// income of a day is credited once it is over. Each list's newest row, at times of the 10th and on the first
// of a month.
TEST_F(Income, ShowsNoEntryLaterThanTheClock) {
    const struct {
        QDateTime clock;
        const char* gift;  ///< The newest gift, which is also the newest change of beans.
        const char* ad;
    } cases[] = {
        {{{2017, 1, 10}, {1, 12}}, "2017-01-09 20:30", "2017-01-09"},
        {{{2017, 1, 10}, {12, 29, 59}}, "2017-01-09 20:30", "2017-01-09"},
        {{{2017, 1, 10}, {12, 30}}, "2017-01-10 12:30", "2017-01-09"},
        {{{2017, 1, 10}, {20, 29}}, "2017-01-10 16:30", "2017-01-09"},
        {{{2017, 1, 10}, {23, 59, 59}}, "2017-01-10 20:30", "2017-01-09"},
        {{{2017, 1, 11}, {0, 0}}, "2017-01-10 20:30", "2017-01-10"},
        // The month so far has nothing yet.
        {{{2017, 2, 1}, {9, 0}}, "none", "none"},
        {{{2017, 2, 1}, {13, 0}}, "2017-02-01 12:30", "none"},
    };
    for (const auto& at : cases) {
        SCOPED_TRACE(at.clock.toString(Qt::ISODate).toStdString());
        // The page takes its month as it opens.
        setClock(at.clock);
        // The entry 我的收益 belongs to the side menu and 我的收益 can also show while the page is open,
        // so nav_back tells the two apart. In the first round the constructor has left the menu
        // open and there is nothing to go back from.
        if (!isShowing("我的收益") || isShowing("nav_back")) {
            click("nav_back");
            settleUi();
        }
        if (!isShowing("我的收益")) {
            openSideMenu();
        }
        open();
        EXPECT_EQ(newestRow().toStdString(), at.gift);
        click("金豆流水");
        EXPECT_EQ(newestRow().toStdString(), at.gift);
        click("广告收入");
        EXPECT_EQ(newestRow().toStdString(), at.ad);
    }
}

TEST_F(Income, PagesThroughTheMonthOfTheLastRefresh) {
    open();
    // Opening the page loads all three lists, not just the one on show.
    for (const char* path : {giftPath, beanPath, adPath}) {
        EXPECT_EQ(asked(path, 1), "2017-01-01 2017-01-10 20 0");
    }
    keepScreenshot("income-gifts");
    auto* gifts = find<kx::IncomeList>("2017-01-10");
    gifts->loadMoreFooter()->beginRefreshing();
    EXPECT_EQ(asked(giftPath, 2), "2017-01-01 2017-01-10 20 20");
    // Three gifts a day for ten days make 30 rows. The first page of 20 holds six whole days and
    // two gifts of the seventh; the second adds that day's third gift to the same section instead
    // of starting a new one.
    EXPECT_EQ(gifts->sectionCount(), 10);
    EXPECT_EQ(gifts->rowCount(6), 3) << "the day that spans both pages";
    gifts->loadMoreFooter()->beginRefreshing();
    // The offset grows by the page size, to 40, though only 30 rows have come. The empty third
    // page then hides the footer.
    EXPECT_EQ(asked(giftPath, 3), "2017-01-01 2017-01-10 20 40");
    EXPECT_TRUE(gifts->loadMoreFooter()->isHidden());

    chooseMonth("上月记录");
    EXPECT_EQ(asked(giftPath, 4), "2016-12-01 2016-12-31 20 0");
    click("金豆流水");
    EXPECT_TRUE(isShowing("收入100") && isShowing("支出150"));
    keepScreenshot("income-beans");
    click("广告收入");
    keepScreenshot("income-ads");
    click("礼物明细");
    // Loading more goes on with December, the range of the last refresh, and not with the current
    // month.
    gifts->loadMoreFooter()->beginRefreshing();
    EXPECT_EQ(asked(giftPath, 5), "2016-12-01 2016-12-31 20 20");

    answerOnce(api.server(), giftPath, R"({"code":0,"data":{"logs":[]}})");
    chooseMonth("当月记录");
    EXPECT_TRUE(waitForText("ic_no_income"));
    settleUi();
    keepScreenshot("income-empty");
}

TEST_F(Income, OrdersAndFiltersWhatTheServerSends) {
    // Counts come both as strings and as numbers, and the entries are out of order. "soon" is no
    // time, so its row is dropped.
    answerOnce(api.server(), giftPath, R"({"code":0,"data":{"logs":[
        {"name":"a","count":"1","dateline":"2017-01-02 08:00:00"}, {"name":"lost","count":1,"dateline":"soon"},
        {"name":"b","count":2,"dateline":"2017-01-02 09:00:00"}, {"name":"c","count":3,"dateline":"2017-01-03 07:00:00"}]}})");
    // An entry with nothing but a date gives no row, so the list shows its empty state.
    answerOnce(api.server(), beanPath,
               R"({"code":0,"data":{"cnt":0,"logs":[{"dateline":"2017-01-02 08:00:00"}]}})");
    answerOnce(api.server(), adPath, R"({"code":0,"data":{"list":[{"date":"1月2日","income":12.5}]}})");
    open();
    const auto yOf = [](const char* text) { return find(text)->mapToGlobal(QPoint()).y(); };
    // A smaller y is higher up: the 3rd comes before the 2nd, and within the 2nd 09:00 before
    // 08:00.
    EXPECT_LT(yOf("cx3"), yOf("bx2"));
    EXPECT_LT(yOf("bx2"), yOf("ax1"));
    EXPECT_FALSE(isShowing("lost"));
    auto* gifts = find<kx::IncomeList>("ax1");
    // A page of fewer than 20 entries is the last one.
    EXPECT_EQ(gifts->loadMoreFooter()->state(), ui::LoadMoreFooter::State::noMoreData);

    answerOnce(api.server(), giftPath, R"({"code":1,"message":"busy"})");
    chooseMonth("上月记录");
    // Called only for its waiting; the returned range does not matter here.
    asked(giftPath, 2);
    EXPECT_FALSE(gifts->refreshHeader()->isRefreshing());
    // The refused month leaves the former month's rows in place.
    EXPECT_TRUE(isShowing("ax1"));

    click("金豆流水");
    EXPECT_TRUE(isShowing("ic_no_income"));
    click("广告收入");
    EXPECT_TRUE(isShowing("¥12.50"));
}

TEST_F(Income, ADroppedOrRefusedRequestStopsItsControlAndKeepsTheRows) {
    open();
    auto* gifts = find<kx::IncomeList>("2017-01-10");
    const int sections = gifts->sectionCount();
    // A dropped connection is tried again by the network stack, so each fault stays until it is healed.
    api.server().script(giftPath, {.times = standins::HttpFault::always, .cut = true});
    gifts->loadMoreFooter()->beginRefreshing();
    asked(giftPath, 2);
    api.server().heal();
    EXPECT_EQ(gifts->loadMoreFooter()->state(), ui::LoadMoreFooter::State::idle);
    EXPECT_EQ(gifts->sectionCount(), sections);
    // The page that failed is asked for again, not skipped.
    const std::size_t next = api.server().requests(giftPath).size() + 1;
    gifts->loadMoreFooter()->beginRefreshing();
    EXPECT_EQ(asked(giftPath, next), "2017-01-01 2017-01-10 20 20");

    // One fault gives no reply at all, the other a reply whose body is not JSON; both must end the
    // refresh.
    const standins::HttpFault faults[] = {
        {.times = standins::HttpFault::always, .cut = true},
        {.times = standins::HttpFault::always,
         .reply = standins::HttpReply{.status = 503, .body = "busy", .contentType = "text/plain"}}};
    const struct {
        const char* path;
        const char* tab;
        const char* logged;
    } lists[] = {{giftPath, "礼物明细", "礼物Fail"},
                 {beanPath, "金豆流水", "金豆Fail"},
                 {adPath, "广告收入", "广告 Fail"}};
    const auto rowsOf = [](ui::ListView* list) {
        int rows = 0;
        const int sections = list->sectionCount ? list->sectionCount() : 1;
        for (int section = 0; section < sections; ++section) {
            rows += list->rowCount(section);
        }
        return rows;
    };
    for (const auto& list : lists) {
        click(list.tab);
        auto* shown = visibleWidget<kx::IncomeList>();
        ASSERT_NE(shown, nullptr) << list.tab;
        const int rows = rowsOf(shown);
        for (const standins::HttpFault& fault : faults) {
            const std::size_t before = api.server().requests(list.path).size();
            api.server().script(list.path, fault);
            // The second fault chooses the same month again, which still sends a request.
            chooseMonth("上月记录");
            asked(list.path, before + 1);
            api.server().heal();
            EXPECT_FALSE(shown->refreshHeader()->isRefreshing()) << list.tab;
            EXPECT_EQ(rowsOf(shown), rows) << list.tab;
        }
        EXPECT_THAT(console.text(), testing::HasSubstr(list.logged));
    }
}

}  // namespace
}  // namespace test
