/*
 * Drives a list view with simulated drags, clicks and wheel turns in a window of 375 x 667 and
 * checks what it scrolls, selects, measures and shows. The list's callbacks read `rows` whenever
 * they are called, so a test changes the texts first and then reloads the list, through `fill`,
 * `remove` or by itself. Selections gather in `selected` for the whole of a test. Headers,
 * footers, swipe actions and a lasting cell are added to this set-up case by case.
 */
#include <set>

#include <gmock/gmock.h>

#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Label.h"
#include "ui/controls/TextField.h"
#include "ui/lists/EmptyPlaceholder.h"
#include "ui/lists/ListView.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace {

constexpr QPoint middle{180, 300};

class List : public test::WindowTest {
protected:
    List() {
        list->setGeometry(0, 20, 375, 647);
        list->setSeparator(ui::theme::separator);
        list->rowCount = [this](int) { return static_cast<int>(rows.size()); };
        list->makeCell = [this](ui::IndexPath path) {
            auto* cell = new ui::ListCell;
            (new ui::Label(cell, rows[path.row]))->setGeometry(15, 0, 340, 44);
            cell->setSwipeActions({{"删除", ui::rgb(0xEB7A77), [this, path] { remove(path.row); }},
                                   {"拒收", ui::theme::accent}});
            return cell;
        };
        list->onSelect = [this](ui::IndexPath path) { selected.push_back(path); };
    }

    // Only ever adds rows: `fill(40)` after `fill(20)` keeps the first twenty. A text holds the
    // index that its row had when added, and does not change when an earlier row goes.
    void fill(int count) {
        while (rows.size() < count) {
            rows << QString("第%1行").arg(rows.size());
        }
        list->reloadData();
    }

    // Each cell's action holds the index that it was made with, so without the reload the rows
    // below would remove the wrong one.
    void remove(int row) {
        rows.removeAt(row);
        list->reloadData();
    }

    QStringList rows;
    std::vector<ui::IndexPath> selected;
    ui::ListView* list = new ui::ListView(showPage());
};

TEST_F(List, ScrollsByDragAndWheelAndHasWidgetsOnlyForWhatShows) {
    fill(10'000);
    test::drag("第10行", {0, -200});
    EXPECT_EQ(list->contentOffset().y(), 200);
    test::dragFrom(middle, {0, -200}, test::DragEnd::flick);
    EXPECT_GT(list->contentOffset().y(), 600);
    EXPECT_TRUE(selected.empty());

    test::scrollTo("第60行", middle);
    test::click("第60行");
    EXPECT_THAT(selected, testing::ElementsAre(ui::IndexPath{0, 60}));
    EXPECT_LT(list->content()->children().size(), 40);

    // The list is far down when only three rows are left, so the reload has to bring its offset
    // back into range.
    rows = rows.first(3);
    list->reloadData();
    test::settleUi();
    EXPECT_EQ(list->contentOffset().y(), 0);
    EXPECT_TRUE(test::isShowing("第2行"));
}

// Rows of 44 points that the list takes for 20 until they come into sight.
TEST_F(List, MeasuresOnlyTheRowsInSightAndKeepsThemInPlaceAsRowsAboveAreMeasured) {
    std::set<int> measured;
    list->estimatedRowHeight = [](ui::IndexPath) { return 20; };
    list->rowHeight = [&measured](ui::IndexPath path) {
        measured.insert(path.row);
        return 44;
    };
    fill(1000);
    // 647 / 44 is 14.7, so rows 0 to 14 fill the list. Going by the estimate of 20 alone, it would
    // measure on to row 32.
    EXPECT_EQ(*measured.rbegin(), 14);
    measured.clear();
    list->reloadDataAtEnd();
    test::settleUi();
    EXPECT_LE(measured.size(), 16U);
    EXPECT_GE(*measured.begin(), 980);
    const auto windowTop = [this](int row) {
        return list->cellAt({0, row})->mapTo(list->window(), QPoint()).y();
    };
    EXPECT_EQ(windowTop(999) + 44, list->mapTo(list->window(), QPoint(0, list->height())).y());

    // Every row that a drag uncovers at the top is taller than was thought, and what was in sight follows
    // the finger all the same.
    const int before = windowTop(990);
    test::drag("第990行", {0, 200});
    // Row 990 begins ten rows above the bottom edge, at 667 - 440 = 227, and has to come to 427.
    // Were the offset not corrected as rows above turn out to be 44 and not 20, it would be 24 off
    // for each of them.
    EXPECT_EQ(windowTop(990), before + 200);
    EXPECT_LE(measured.size(), 22U);

    list->scrollToEnd();
    EXPECT_EQ(windowTop(999) + 44, list->mapTo(list->window(), QPoint(0, list->height())).y());
}

TEST_F(List, SectionsHaveHeadersThatSelectNothing) {
    list->sectionCount = [] { return 2; };
    list->sectionHeaderHeight = [](int) { return 30; };
    list->makeSectionHeader = [](int section) {
        return new ui::Label(nullptr, QString("组%1").arg(section));
    };
    fill(2);
    test::click("组1");
    // `rowCount` ignores the section, so both sections show this text; the last one found belongs
    // to section 1.
    test::click(test::findAll("第1行").last());
    EXPECT_THAT(selected, testing::ElementsAre(ui::IndexPath{1, 1}));
}

TEST_F(List, RefreshesOnlyAfterALongEnoughPull) {
    int refreshes = 0;
    list->setRefreshHeader(new ui::RefreshHeader([&] { ++refreshes; }));
    list->setEmptyView(new ui::EmptyPlaceholder({}, "暂无记录"));
    test::drag("暂无记录", {0, 60});
    EXPECT_EQ(refreshes, 0);

    test::dragFrom(middle, {0, 160}, test::DragEnd::hold);
    EXPECT_TRUE(test::isShowing("松开立即刷新"));
    test::releaseMouse();
    // A second long pull before the first refresh has ended: the count stays at 1.
    test::dragFrom(middle, {0, 160});
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(test::isShowing("正在刷新"));

    fill(5);
    list->refreshHeader()->endRefreshing();
    test::settleUi();
    EXPECT_EQ(list->contentOffset().y(), 0);
    EXPECT_FALSE(test::isShowing("刷新"));
    EXPECT_FALSE(test::isShowing("暂无记录"));

    // An answer that comes while the header is still sliding in.
    list->refreshHeader()->beginRefreshing();
    list->refreshHeader()->endRefreshing();
    test::settleUi();
    EXPECT_EQ(list->contentOffset().y(), 0);
}

TEST_F(List, LoadsMoreAtItsEndUnlessHiddenBusyOrComplete) {
    int loads = 0;
    auto* footer = new ui::LoadMoreFooter([&] { ++loads; });
    list->setLoadMoreFooter(footer);
    footer->hide();
    fill(20);
    test::wheelAt(middle, -50);
    EXPECT_EQ(loads, 0);

    footer->show();
    test::wheelAt(middle, -50);
    test::wheelAt(middle, -50);
    EXPECT_EQ(loads, 1);

    fill(40);
    // The twenty new rows give the wheel another end to reach, so the count now rests on the
    // footer being complete.
    footer->endRefreshingWithNoMoreData();
    test::wheelAt(middle, -50);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(test::isShowing("已经全部加载完毕"));
}

TEST_F(List, ASwipeUncoversActionsAndATapElsewhereOnlyClosesThem) {
    fill(3);
    test::drag("第1行", {-120, 0});
    test::keepScreenshot("ui-list");
    test::click("第0行");
    EXPECT_FALSE(test::isShowing("删除"));
    EXPECT_TRUE(selected.empty());

    test::drag("第1行", {-120, 0});
    test::click("删除");
    EXPECT_EQ(rows.join(' '), "第0行 第2行");
    EXPECT_FALSE(test::isShowing("删除"));
    EXPECT_TRUE(selected.empty());
}

TEST_F(List, ACellWithAParentKeepsItsTextAndItsFocus) {
    // Unlike the other cells it has a parent, and the same object is handed out whenever row 0 is
    // asked for. The list must therefore not delete it on a reload or when it scrolls out of
    // sight.
    auto* form = new ui::ListCell(list);
    auto* field = new ui::TextField(form, "姓名");
    field->resize(300, 44);
    list->makeCell = [&](ui::IndexPath path) { return path.row == 0 ? form : new ui::ListCell; };
    fill(100);
    test::type("姓名", "张三");
    list->reloadData();
    EXPECT_TRUE(field->isEditing());
    test::wheelAt(middle, -20);
    test::wheelAt(middle, 20);
    EXPECT_TRUE(test::isShowing("张三"));
}

}  // namespace
