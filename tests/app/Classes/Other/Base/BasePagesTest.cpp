/*
 * Checks the base classes on which the app's pages are built: back navigation, the notices laid
 * over a page, the tab bar with the orientation, the radio group and the pressed look of a cell.
 * The pages are put straight into a test window, without signing in. TitledPage serves as the
 * probe: a test sets the orientations it allows and reads how often a reload was asked for.
 */
#include <gmock/gmock.h>

#include "app/Classes/Other/Base/KXBaseCell.h"
#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Classes/Other/Base/KXTabBarController.h"
#include "app/Classes/Other/Base/SettingCheckBoxGroup.h"
#include "app/Common/Tool/DeviceTool.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/lists/ListView.h"

namespace {

using namespace kx;
using BasePages = test::WindowTest;

class TitledPage : public KXBaseViewController {
public:
    explicit TitledPage(const QString& title) { setTitle(title); }

    // Reads the field on each call, so a test can change the answer after the page has been made.
    ui::Orientations supportedInterfaceOrientations() const override { return orientations; }

    ui::Orientations orientations = ui::Orientations::portrait;
    int reloads = 0;

protected:
    // The bar takes the title when the view loads, which is why the constructor sets it.
    void viewDidLoad() override { addBaseNavigation(title()); }
    void loadFaildImgClick() override { ++reloads; }
};

struct BackTaker : QObject, KXBaseViewControllerDelegate {
    // True claims the click for the delegate, and the page stays where it is.
    bool baseBackBtnClick() override { return true; }
};

TEST_F(BasePages, BackAsksTheDelegateThenPopsThenDismisses) {
    auto* stack = new KXNavigationController(new TitledPage("第一页"));
    showPage<TitledPage>("首页")->present(stack);
    auto* second = new TitledPage("第二页");
    stack->push(second);
    {
        // The delegate is not reset by hand. It dies with this block, and the next click has to
        // pop the page as if none had been set.
        BackTaker taker;
        second->delegate = &taker;
        test::click("nav_back");
        EXPECT_TRUE(test::isShowing("第二页"));
    }
    // The first click pops the second page, the next dismisses the whole stack, and the last finds
    // nothing to go back to and changes nothing.
    for (const char* expected : {"第一页", "首页", "首页"}) {
        test::click("nav_back");
        EXPECT_TRUE(test::isShowing(expected)) << expected;
    }
}

TEST_F(BasePages, StatesComeAndGoIndependently) {
    auto* page = showPage<TitledPage>("私信");
    page->setRightBarButton(new ui::Button(nullptr, "完成", ui::font(16), ui::theme::accent));
    // Hiding a notice that was never shown must do no harm, and showing it again after hiding must
    // work.
    page->hideNeedLogin();
    page->showNeedLogin();
    page->hideNeedLogin();
    page->showNeedLogin();
    test::keepScreenshot("base-login");
    page->showLoadFaild();
    // The failure notice must not replace the one about signing in; each goes only by its own
    // call.
    EXPECT_TRUE(test::isShowing("立即登录"));
    page->hideNeedLogin();
    test::keepScreenshot("base-failed");
    test::click("icon_network_failed");
    EXPECT_EQ(page->reloads, 1);
    page->hideLoadFaild();

    page->showNormalNone("default_avatar", "空空如也");
    // While this notice is up, a second call neither adds another nor changes its text, so 别的 must
    // not appear below.
    page->showNormalNone("default_avatar", "别的");
    page->showSearchHistoryNone();
    EXPECT_THAT(test::visibleTexts().mid(1),
                testing::UnorderedElementsAre("私信", "完成", "暂无搜索记录", "空空如也"));
}

TEST_F(BasePages, TheTopPageOfTheSelectedTabDecidesOnTheBarAndTheOrientation) {
    auto* stack = new KXNavigationController;
    stack->setTitle("直播");
    stack->push(new TitledPage("列表"));
    // The stack is the second tab, so it has to be selected before its top page counts.
    window.setRootPage(new KXTabBarController({new TitledPage("我的"), stack}));
    test::click("直播");
    // The list page allows portrait only, so the request for full screen has no effect.
    DeviceTool::toFullScreen(true);
    EXPECT_TRUE(DeviceTool::isPortrait());

    auto* room = new TitledPage("房间");
    // Set before the push, so that the page already allows landscape when it comes to the top.
    room->orientations = ui::Orientations::all;
    stack->push(room);
    DeviceTool::toFullScreen(true);
    test::settleUi();
    EXPECT_EQ(room->size(), QSize(667, 375));
    EXPECT_FALSE(test::isShowing("我的"));

    test::click("nav_back");
    EXPECT_TRUE(DeviceTool::isPortrait());
    EXPECT_TRUE(test::isShowing("我的"));
}

TEST_F(BasePages, TheRadioGroupHasOneChoice) {
    auto* group = new SettingCheckBoxGroup(showPage());
    group->setGeometry(0, 100, 375, SettingCheckBoxGroup::getCellHeight());
    group->show();
    group->titleLabel()->setText("清晰度");
    group->setOptionWithTitles({"一", "二", "超清"});
    // Two titles rename the first two options and leave the third, 超清, which the choice below
    // still finds.
    group->setOptionWithTitles({"标清", "高清"});
    const auto chosen = [] { return test::find<ui::Button>("ic_radio_checked")->title(); };
    EXPECT_EQ(chosen(), "高清");
    test::keepScreenshot("base-radio");

    // A type of -1 selects the last of the three options.
    group->setCheckBoxType(-1);
    EXPECT_EQ(chosen(), "超清");
    test::click("标清");
    EXPECT_EQ(group->checkBoxType(), 0);
    EXPECT_EQ(test::findAll("ic_radio_checked").size(), 1);
    group->setIsTwoOption(true);
    EXPECT_FALSE(test::isShowing("超清"));
}

TEST_F(BasePages, ACellShowsItsSelectedBackgroundOnlyWhilePressed) {
    const auto solid = [](const QColor& color) {
        QPixmap picture(4, 4);
        picture.fill(color);
        return picture;
    };
    auto* list = new ui::ListView(showPage());
    list->setGeometry(0, 100, 375, 300);
    list->setRowHeight(60);
    list->rowCount = [](int) { return 2; };
    list->makeCell = [&](ui::IndexPath) {
        auto* cell = new KXBaseCell;
        cell->normalBg()->setImage(solid(Qt::red));
        cell->selectedBg()->setImage(solid(Qt::blue));
        return cell;
    };
    int selected = 0;
    list->onSelect = [&](ui::IndexPath) { ++selected; };
    list->reloadData();
    test::settleUi();
    // Samples near the right edge. The list starts at 100 with rows of 60, so the first row covers
    // 100 to 159 and the second 160 to 219; 101 and 158 lie just inside the first, 190 in the
    // middle of the second.
    const auto colourAt = [](int y) { return test::screenshot().pixelColor(370, y); };
    // Both backgrounds cover the whole cell, from its first point to its last.
    EXPECT_EQ(colourAt(101), QColor(Qt::red));
    EXPECT_EQ(colourAt(158), QColor(Qt::red));

    // Presses without moving or letting go, so the pressed look can be seen before the release
    // selects the row.
    test::dragFrom({180, 130}, {}, test::DragEnd::hold);
    EXPECT_EQ(colourAt(101), QColor(Qt::blue));
    EXPECT_EQ(colourAt(158), QColor(Qt::blue));
    EXPECT_EQ(colourAt(190), QColor(Qt::red)) << "the other row";
    test::releaseMouse();
    test::settleUi();
    EXPECT_EQ(colourAt(130), QColor(Qt::red));
    EXPECT_EQ(selected, 1);
}

}  // namespace
