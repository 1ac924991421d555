/*
 * Checks the side menu of a signed-in host: the level display, the game category and signing out.
 * The fixture waits for the launch's replies before it opens the menu, so that late ones do not
 * overwrite what a test sets.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"
#include "app/Classes/SideMenu/MenuController.h"
#include "tests/support/app/PagesTest.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/TextField.h"
#include "ui/pages/Window.h"

namespace test {
namespace {

class Menu : public PagesTest {
protected:
    Menu() {
        launchAsHost();
        awaitReplies();
        openSideMenu();
    }
};

TEST_F(Menu, ShowsTheHeatBesideAStripOfTheContent) {
    // The open menu pushes the content right until a strip of 90 is left of the window's width of
    // 375.
    EXPECT_EQ(find<kx::LiveSettingController>("预览")->mapTo(app->window(), QPoint()).x(), 375 - 90);
    auto* menu = find<kx::MenuController>("切换账号");
    const ui::ProgressBar* bar = nullptr;
    for (const QWidget* child : menu->findChildren<QWidget*>()) {
        // Keeps the first progress bar and passes over any later one.
        bar = bar ? bar : dynamic_cast<const ui::ProgressBar*>(child);
    }
    // Progress is the way from the level's start to the next: (1500 - 1000) / (2000 - 1000) = 0.5.
    // It is held between 0 and 1, a range of zero gives 0, and the missing amount never falls
    // below 0.
    const std::tuple<qint64, qint64, double, const char*> cases[] = {{1500, 2000, 0.5, "还差 500 战斗力"},
                                                                     {2500, 2000, 1, "还差 0 战斗力"},
                                                                     {1500, 0, 0, "还差 0 战斗力"},
                                                                     {1500, 1000, 0, "还差 0 战斗力"}};
    for (const auto& [fight, next, progress, text] : cases) {
        const kx::KXAnchorLevel heat{
            .fight = fight, .level = 7, .nextLevelFight = next, .nowLevelStart = 1000};
        menu->updateAnchorInfo(kx::KXRoomInfo{.anchorAttr = kx::KXAnchorAttr{heat}});
        // An update without room information leaves the display as it is.
        menu->updateAnchorInfo(std::nullopt);
        EXPECT_EQ(bar->progress(), progress);
        EXPECT_TRUE(isShowing(text));
    }
}

TEST_F(Menu, SavesAChangedCategoryOnly) {
    constexpr auto editPath = "/anchor/live_user.editinfo";
    click("游戏分类");
    // Confirming without a change sends nothing, which the count of one request at the end proves.
    click("完成");
    openSideMenu();
    click("游戏分类");
    click("手机游戏");
    click("竞速");
    keepScreenshot("game-picker");
    click("完成");
    EXPECT_EQ(awaitRequest(api.server(), editPath).parameter("gameId"), "662");
    openSideMenu();
    EXPECT_TRUE(waitForText("竞速"));
    EXPECT_EQ(api.server().requests(editPath).size(), 1U);
}

TEST_F(Menu, SigningOutKeepsAccountAndPasswordForTheForm) {
    click("切换账号");
    click("取消");
    EXPECT_TRUE(global.isLogin);
    click("切换账号");
    click("确定");
    EXPECT_TRUE(waitForText("其他登录方式"));

    // Launching again shows that the sign-out was stored, while the password was kept.
    launch();
    EXPECT_FALSE(global.isLogin);
    EXPECT_EQ(find<ui::TextField>("输入密码")->text(), standins::demo::password);
    EXPECT_TRUE(api.server().requests("/auth/user.logout").empty());
}

}  // namespace
}  // namespace test
