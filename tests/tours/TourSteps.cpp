#include "tests/tours/TourSteps.h"

namespace test {

void launchFirstTime(Tour& tour) {
    tour.launch();
    tour.awaitText("其他登录方式");
    tour.expect(tour.awaitRequest("/anchor/data.vchatConfig").parameter("sid").empty(), "no session yet");
    tour.step("sign-in");
}

void signInAsDemoHost(Tour& tour) {
    submitSignIn();
    tour.awaitText("拖动滑块完成拼图");
    tour.step("captcha");
    solveSlider();
    tour.expect(!tour.awaitRequest("/auth/user.login").parameter("geetest_validate").empty(),
                "the captcha's proof in the sign-in");

    answerPermission(true);
    awaitPreparationPage();
    tour.awaitText("厦门");
    tour.step("guide");
    click("ic_sidemenu_tip");
    tour.awaitText("还差 600 战斗力");
    tour.step("side-menu");
    closeSideMenu();
}

}  // namespace test
