/*
 * Covers registration with a phone number, the button that requests a code, and the pages that
 * bind and verify a number. The fixture launches the app, and each test goes on from the sign-in
 * page, either to registration or through openVoicePage to the voice page. Codes are looked up
 * under the full number with its country code, so a code requested for the wrong country is not
 * found.
 */
#include <gmock/gmock.h>

#include "app/Classes/Login/Controllers/Phone/KXVerifyBindingViewController.h"
#include "tests/support/app/AccountSteps.h"
#include "tests/support/app/PagesTest.h"
#include "ui/controls/TextField.h"
#include "ui/pages/Window.h"

namespace test {
namespace {

constexpr auto codeField = "验证码是六位数字";

class Phone : public PagesTest {
protected:
    Phone() { launch(); }

    // An empty number gives an account with no phone bound. The account is changed before the
    // sign-in, so that the user who signs in already has this number.
    void openVoicePage(const std::string& boundNumber) {
        api.withState([&](auto& state) { state.accounts.at(standins::demo::uid).mobile = boundNumber; });
        signInDemoUser();
        ui::Window::current()->present(new kx::KXVerifyBindingViewController);
    }
};

// Each step mends only the field just complained about, so the next complaint shows which check
// follows: terms, number, code, password, nickname.
TEST_F(Phone, RegistrationChecksItsFieldsInOrderAndUsesThePickedCountry) {
    const auto expectComplaint = [](const QString& text) {
        click("注册并登录");
        EXPECT_TRUE(waitForText(text));
    };
    click("注册");
    click("我已阅读并同意注册协议和隐私政策 >");
    EXPECT_TRUE(waitForText("用户协议"));
    settleUi();
    keepScreenshot("agreement");
    click("nav_back.png");
    // The box is found by the picture it shows, so its name changes with its state: it starts
    // ticked, and this click clears it.
    click("btn_register_check_pressed");
    expectComplaint("请同意隐私条款");
    click("btn_register_check_unpressed");
    expectComplaint("请输入手机号");
    type("请填写手机号码", "66001122");
    expectComplaint("请输入验证码");
    // Seven digits are typed and the field keeps the first six.
    type("请填写收到的验证码", "0000007");
    EXPECT_EQ(find<ui::TextField>("请填写收到的验证码")->text(), "000000");
    // Five characters are refused; the six typed next pass, and the complaint moves on to the
    // nickname.
    type("请输入密码", "12345");
    expectComplaint("密码长度不符合要求");
    type("请输入密码", "123456");
    expectComplaint("请输入昵称");
    type("6-24位中英文/数字/下划线", "小满");

    click("中国");
    click("中国澳门 (+853)");
    click("btn_verify_phone_normal");
    click("ui_close");  // Giving up on the captcha must free the button.
    click("btn_verify_phone_normal");
    solveSlider();
    const QString code = awaitPhoneCode(api, "+853 66001122");
    // The field still holds 000000 from above, not the code that was sent, so the server refuses
    // it.
    expectComplaint("验证码错误");
    EXPECT_FALSE(global.isLogin);
    click("确定");

    type("请填写收到的验证码", code);
    click("注册并登录");
    EXPECT_TRUE(waitForText("完善资料"));
    EXPECT_EQ(awaitRequest(api.server(), "/auth/user.mobile_register").parameter("countryCode"), "+853");
    EXPECT_TRUE(global.isLogin);
    EXPECT_EQ(global.user()->password, "123456");
}

TEST_F(Phone, ACaptchaThatCannotBeReachedGivesTheCodeButtonBack) {
    click("注册");
    type("请填写手机号码", "66001122");
    // Sign-in goes on after this same failure. Here no code may be sent, and the user has to be
    // able to press the button again.
    answerOnce(api.server(), "/captcha/puzzle", "<html>");
    click("btn_verify_phone_normal");
    EXPECT_TRUE(waitUntil([] { return find<ui::Button>("btn_verify_phone_normal")->isEnabled(); }));
    awaitReplies();
    EXPECT_TRUE(api.server().requests("/auth/user.send_code").empty());

    // A challenge that is no use sends the code without the puzzle.
    answerOnce(api.server(), "/auth/user.geetest_str",
               nlohmann::json{{"success", "1"}, {"gt", std::string(31, 'a')}}.dump());
    click("btn_verify_phone_normal");
    EXPECT_FALSE(awaitRequest(api.server(), "/auth/user.send_code").form.contains("geetest_challenge"));
}

TEST_F(Phone, ARegistrationAnsweredWithoutATokenSignsNobodyIn) {
    click("注册");
    type("请填写手机号码", "66001122");
    type("请填写收到的验证码", "000000");
    type("请输入密码", "123456");
    type("6-24位中英文/数字/下划线", "小满");
    // Both replies report success. The first has no token and the second one of blanks only, which
    // has to count as none.
    const char* replies[] = {R"({"code":0,"data":{"uid":9,"nickname":"小满","isAnchor":0}})",
                             R"({"code":0,"data":{"uid":9,"nickname":"小满","token":"  "}})"};
    std::size_t count = 0;
    for (const char* reply : replies) {
        answerOnce(api.server(), "/auth/user.mobile_register", reply);
        click("注册并登录");
        // The growing count makes the second round wait for its own request instead of finding the
        // first one again.
        awaitRequest(api.server(), "/auth/user.mobile_register", ++count);
        awaitReplies();
        settleUi();
        EXPECT_FALSE(global.isLogin) << reply;
        EXPECT_EQ(global.user(), nullptr) << reply;
        EXPECT_FALSE(isShowing("完善资料")) << reply;
        EXPECT_FALSE(isShowing("正在注册...")) << reply;
        EXPECT_TRUE(isShowing("注册并登录")) << reply;
    }
}

TEST_F(Phone, TwoCodeRequestsRunOneCountdownOfSixtyOneTicks) {
    using namespace std::chrono_literals;
    openVoicePage("13800001001");
    auto* button = find<ui::Button>("获取验证码");
    settleUi();
    const FrozenClock frozen;
    // Calling the handler directly gets the second request through even if the first has disabled
    // the button.
    button->onClick();
    button->onClick();
    awaitReplies();
    EXPECT_EQ(button->title(), "5s重新发送");
    advance(1s);
    // Two countdowns at once would take off two each second and show 58 here.
    EXPECT_EQ(button->title(), "59s重新发送");
    advance(59s);
    EXPECT_EQ(button->title(), "0s重新发送");
    // The ticks add up to 1 + 59 + 1 = 61: the button shows 0 for a second before it is enabled
    // again.
    advance(1s);
    EXPECT_TRUE(button->isEnabled());

    button->onClick();
    awaitReplies();
    // Leaves while the countdown is running, so its remaining ticks must not touch a button that
    // went with the page.
    click("nav_back.png");
    settleUi();
    advance(61s);  // Runs down without its page.
}

TEST_F(Phone, TheVoicePageHasANumberBoundFirstAndThenVerifiesIt) {
    openVoicePage("");
    EXPECT_TRUE(waitForText("您没有绑定手机,请先绑定手机"));
    click("确定");
    type("请输入您的手机号", "13900002002");
    keepScreenshot("bind");
    click("获取验证码");
    // The code can be typed only once it has been sent, so this waits for it under the number just
    // entered.
    type(codeField, awaitPhoneCode(api, "+86 13900002002"));
    click("提交");
    ASSERT_TRUE(waitUntilGone("绑定手机"));
    // The voice page was opened before the number was bound, so it has to take up the new one by
    // itself.
    EXPECT_TRUE(waitForText("手机号： 13900002002"));

    click("获取验证码");
    type(codeField, awaitPhoneCode(api, "+86 13900002002"));
    keepScreenshot("voice");
    click("提交");
    EXPECT_TRUE(waitUntilGone("验证手机"));
    EXPECT_EQ(global.user()->istrust, 2);
    EXPECT_EQ(awaitRequest(api.server(), "/user/user.mobile_voice").parameter("countryCode"), "+86");
}

}  // namespace
}  // namespace test
