/*
 * Covers three small pages: the ad settings, the guide and the data usage. The first test compares
 * screen and database, the second follows the guide until it deletes itself, and the third fills
 * the store before the page opens and reads the formatted records.
 */
#include "app/Classes/SideMenu/Flow/KXDBStore.h"
#include "app/Classes/SideMenu/Flow/KXFlowController.h"
#include "app/Classes/SideMenu/Guide/KXGuideController.h"
#include "app/Datas/KXDBManager.h"
#include "tests/support/app/PagesTest.h"
#include "ui/pages/UrlOpener.h"

namespace test {
namespace {

using testing::ElementsAre;

using AdSettings = PagesTest;
using Guide = PagesTest;
using DataUsage = PagesTest;

TEST_F(AdSettings, StoresEachConfirmedChoiceAtOnce) {
    launchAsHost();
    // Set after the launch, so that loading the settings cannot replace it, and before the page
    // reads it.
    global.adType = kx::AdType{7};
    openSideMenu();
    click("广告管理");
    EXPECT_TRUE(waitForText("全屏广告"));
    EXPECT_TRUE(isShowing("15秒"));
    EXPECT_EQ(ui::Window::current()->statusBarStyle(), ui::StatusBarStyle::dark);
    const auto choose = [](const char* row, const char* option, const char* button) {
        click(row);
        click(option);
        click(button);
        EXPECT_TRUE(waitUntilGone("请选择"));
    };
    choose("广告类型", "画中画", "确定");
    choose("广告时间", "45秒", "确定");
    // Cancelled, so 45 seconds must remain on the page and in the database.
    choose("广告时间", "60秒", "取消");
    keepScreenshot("ad-settings");
    EXPECT_TRUE(isShowing("画中画"));
    EXPECT_TRUE(isShowing("45秒"));
    using Store = kx::KXDBManager;
    const QJsonValue stored =
        Store::sharedKXDBManager().getObjectById(Store::liveSettingId, Store::liveSettingTable);
    EXPECT_EQ(stored["adType"].toInt(), 1);
    EXPECT_EQ(stored["adTime"].toInt(), 45);

    // Confirming without a choice stores 15: the picker opens at its first option, not at the
    // current 45.
    click("广告时间");
    click("确定");
    EXPECT_TRUE(waitUntil([&] { return global.adTime == 15; }));
}

TEST_F(Guide, LeadsToTheSettingsOfItsPageAndRemovesItself) {
    launchAsHost();
    QStringList opened;
    ui::setUrlOpener([&](const QString& url) {
        opened.append(url);
        return true;
    });
    auto* parent = find<ui::Page>("预览");
    // A QPointer turns null when its object is deleted, which is how the test sees the guide
    // remove itself.
    const QPointer guide = new kx::KXGuideController;
    parent->addChildPage(guide, parent->rect());

    click("btn_setting");
    // Swipes to the guide's next page, whose button of the same name opens other settings.
    dragFrom({320, 200}, {-250, 0});
    click("btn_setting");
    EXPECT_THAT(opened, ElementsAre("prefs:root=General&path=ACCESSIBILITY", ui::appSettingsUrl));
    for (const bool checked : {true, false}) {
        click("不要再提醒我啦");
        EXPECT_EQ(find<ui::Button>("不要再提醒我啦")->isSelected(), checked);
    }
    keepScreenshot("guide");

    click("btn_ok");
    EXPECT_TRUE(waitUntil([&] { return !guide; }));
    openSideMenu();
}

TEST_F(DataUsage, ListsTheRecordsNewestFirst) {
    auto& store = kx::KXDBStore::sharedKXDBStore();
    EXPECT_EQ(store.sumConsume(), 0);
    EXPECT_TRUE(store.getAllItems().empty());
    // From 1000 to 8384 is 7384 seconds, or 02:03:04. 7,200,000 bytes are 6.87MB in units of 1024,
    // which over that time makes 3.35MB/h.
    store.putConsume(7'200'000, "1000", "8384");
    // More bytes than 32 bits can hold, in no time at all; the rate is then 0B/h instead of a
    // division by zero.
    store.putConsume(5'000'000'000, "9000", "9000");
    // Ends before it starts: the length shows as -5 seconds and the rate is again 0B/h.
    store.putConsume(0, "9005", "9000");
    EXPECT_EQ(store.sumConsume(), 5'007'200'000);

    launchAsHost();
    find<ui::Page>("预览")->navigation()->push(new kx::KXFlowController);
    settleUi();
    keepScreenshot("data-usage");
    const auto yOf = [](const char* text) { return find(text)->mapToGlobal(QPoint()).y(); };
    EXPECT_LT(yOf("00:00:-5"), yOf("4.657GB"));
    EXPECT_LT(yOf("4.657GB"), yOf("02:03:04"));
    EXPECT_TRUE(isShowing("6.87MB"));
    EXPECT_TRUE(isShowing("(3.35MB/h)"));
    EXPECT_EQ(findAll("(0B/h)").size(), 2);
}

}  // namespace
}  // namespace test
