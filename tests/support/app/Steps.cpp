/*
 * Plays a user's way to the preparation page through the driver, which finds fields and buttons by
 * text or name and the side menu by coordinates.
 */
#include "tests/support/app/Steps.h"

#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/ImageView.h"
#include "ui/pictures/Pictures.h"

namespace test {

void submitSignIn(const QString& account, const QString& password) {
    type("输入账号", account);
    type("输入密码", password);
    click("登录");
}

void solveSlider(int miss) {
    // With the gap at x 120, a miss of 5 drags the knob 125 points.
    drag("captcha_knob", {find("captcha-gap")->x() + miss, 0});
}

void answerPermission(bool granted) {
    click(granted ? "好" : "不允许");
}

void awaitPreparationPage() {
    const auto* cover = find<ui::ImageView>("cover");
    const auto& global = kx::KXGlobalObject::sharedKXGlobalObject();
    const auto isReady = [&] {
        // The cover counts as loaded once its size differs from that of ic_uploadphoto, so the
        // served cover must not have that same size.
        return global.roomInfo && !global.DLPushIP.isEmpty() && !isShowing("正在准备直播..") &&
               cover->image().size() != ui::picture("ic_uploadphoto").size();
    };
    if (!waitUntil(isReady)) {
        throw DriverError("The preparation page did not load its room, its push address and its cover");
    }
}

void openSideMenu() {
    dragFrom({60, 580}, {260, 0});
}

void closeSideMenu() {
    clickAt({340, 580});
    settleUi();
}

void signInToPreparation() {
    submitSignIn();
    solveSlider();
    awaitPreparationPage();
    click("ic_sidemenu_tip");
    closeSideMenu();
}

}  // namespace test
