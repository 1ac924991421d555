// A new user registers, applies, is approved, signs in and reaches the home.

#include "tests/support/app/AccountSteps.h"
#include "tests/tours/TourSteps.h"

namespace test {
namespace {

constexpr auto mobile = "13900002002";
constexpr auto password = "new-pass-15";

void registerNewUser(Tour& tour) {
    click("注册");
    type("请填写手机号码", mobile);
    click("btn_verify_phone_normal");
    solveSlider();
    // The code is looked up under the number with its country prefix, though the form was given
    // the bare number.
    const QString code = awaitPhoneCode(tour.world.api, std::string("+86 ") + mobile);
    tour.awaitText("验证码已发送");
    type("请填写收到的验证码", code);
    type("请输入密码", password);
    // This name comes back in the home's title, which the end of the tour waits for.
    type("6-24位中英文/数字/下划线", "小满的频道");
    tour.step("registration");
    click("注册并登录");
}

void apply(Tour& tour) {
    fillApplicationForm();
    tour.step("form");
    click("下一步");
    answerPermission(true);
    // The button becoming enabled is the sign that the picture has arrived; clicking is left until
    // after the step is recorded.
    tour.await("the camera's picture", [] { return find("开始检测")->isEnabled(); });
    tour.step("liveness");
    click("开始检测");
    tour.awaitText("实名认证");
    tour.step("id-card");
    uploadIDCardPhotos(tour.world.api);
    tour.step("photos");
    click("下一步");
    tour.awaitText("恭喜您已经成为一个主播");
    tour.step("approved");
    click("完成");
}

void account(Tour& tour) {
    launchFirstTime(tour);
    registerNewUser(tour);
    apply(tour);

    // Signs in with the same number and password that the registration used, so the earlier stages
    // must have succeeded.
    submitSignIn(mobile, password);
    solveSlider();
    answerPermission(true);
    tour.awaitText("小满的频道的直播间");
    tour.step("home");
}

// Initialising this constant adds the tour during static initialisation, so nothing has to call
// account() by name.
const bool registered = Tour::add("account", account);

}  // namespace
}  // namespace test
