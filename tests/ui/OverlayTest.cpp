/*
 * Opens alerts, sheets, pickers, HUDs, toasts and popups over a page with one button and checks
 * what they report and what they let through. Each case taps the place of that button while
 * something covers it: `clicksBeneath` tells whether the tap got through, and `chosen` collects
 * the reported indices in order.
 */
#include <gmock/gmock.h>

#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Button.h"
#include "ui/core/Layer.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Alert.h"
#include "ui/overlays/Hud.h"
#include "ui/overlays/Popup.h"
#include "ui/overlays/StringPicker.h"
#include "ui/overlays/Toast.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Overlays : public test::WindowTest {
protected:
    Overlays() {
        auto* button = new ui::Button(page, "beneath");
        button->setGeometry(0, 20, 200, 44);
        button->onClick = [this] { ++clicksBeneath; };
    }

    // Taps a position inside the button, not its text, so the click goes to whatever lies on top
    // there.
    void clickBeneath() { test::clickAt({50, 40}); }

    ui::Page* page = showPage();
    int clicksBeneath = 0;
    std::vector<int> chosen;
    ui::ChoiceHandler record = [this](int index) { chosen.push_back(index); };
};

TEST_F(Overlays, AnAlertBlocksThePageUntilAButtonClosesIt) {
    ui::Alert::open("提示", "<b>是否要退出登录?</b>", {{"取消"}, {"确定", ui::Choice::Role::highlighted}},
                    record);
    clickBeneath();
    test::keepScreenshot("ui-alert");
    test::click("确定");
    clickBeneath();
    EXPECT_THAT(chosen, ElementsAre(1));
    EXPECT_EQ(clicksBeneath, 1);

    // A hundred lines are far more than the window can hold, yet the button has to stay within
    // reach.
    ui::Alert::open("提示", QString("很长的文字\n").repeated(100), {{"知道了"}});
    test::click("知道了");
}

TEST_F(Overlays, SheetsReportAChoiceOrNothing) {
    const auto open = [&] {
        ui::ActionSheet::open(page, "请上传照片", {{"拍照"}, {"从手机相册上传"}}, record);
    };
    open();
    test::keepScreenshot("ui-sheet");
    test::click("取消");
    open();
    // A tap outside closes the sheet, reports nothing and is not passed on to the button.
    clickBeneath();
    open();
    test::click("从手机相册上传");

    ui::StringPicker::open(page, "时长", {"15秒", "30秒", "60秒"}, 0,
                           [&](int index, const QString&) { record(index); });
    test::click("60秒");
    test::keepScreenshot("ui-picker");
    test::click("确定");
    EXPECT_THAT(chosen, ElementsAre(1, 2));
    EXPECT_EQ(clicksBeneath, 0);
}

TEST_F(Overlays, OnlyTheLoadingHudBlocksAndToastsCanQueue) {
    const test::FrozenClock frozen;
    ui::Hud::showLoading(page, "加载中");
    ui::Toast::open(page, "一", 1s);
    ui::Toast::open(page, "请检查网络", 1s);
    ui::Toast::open(page, "三", 1s, ui::Toast::Timing::queued);
    clickBeneath();
    test::keepScreenshot("ui-hud");
    EXPECT_FALSE(test::isShowing("一"));
    EXPECT_FALSE(test::isShowing("三"));
    ui::Hud::hideAll(page);
    clickBeneath();
    EXPECT_EQ(clicksBeneath, 1);

    // The second toast took the place of the first at once, while the queued one waited. At 1.5 s
    // the second has had its 1 s and the third is in the middle of its own.
    test::advance(1500ms);
    EXPECT_FALSE(test::isShowing("请检查网络"));
    EXPECT_TRUE(test::isShowing("三"));
}

TEST_F(Overlays, APopupDeletesItsPageUnlessThePageHasAnOwner) {
    const QPointer kept = new ui::Page(page);
    for (int round = 0; round < 2; ++round) {
        auto* sheet = new ui::Popup(page, kept, {375, 200}, ui::Popup::Placement::bottom);
        sheet->setBarHidden(true);
        sheet->setClosesOnBackdropTap(true);
        sheet->present();
        test::clickAt({100, 600});
        // A panel 200 high at the bottom of 667 begins at 467, so the tap at 600 fell inside it
        // and closed nothing.
        EXPECT_EQ(kept->mapTo(&window, QPoint()), QPoint(0, 467));
        EXPECT_TRUE(kept->isVisible() && kept->isAppearing());
        clickBeneath();
        ASSERT_FALSE(kept.isNull());
        EXPECT_FALSE(kept->isVisible() || kept->isAppearing());
    }

    const QPointer once = new ui::Page;
    once->setTitle("验证");
    auto* popup = new ui::Popup(page, once, {256, 160});
    ui::layer(popup->panel()).setClipRadius(4);
    ui::layer(popup->panel()).setShadow({ui::rgb(0x000000, 0.8), {0, 3}, 4});
    popup->present();
    // This popup was not told to close on a backdrop tap, so it stays open until its close button
    // is clicked.
    clickBeneath();
    test::keepScreenshot("ui-popup");
    test::click("ui_close");
    EXPECT_TRUE(once.isNull());
    EXPECT_EQ(clicksBeneath, 0);
}

}  // namespace
