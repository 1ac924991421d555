#include <gmock/gmock.h>

#include "app/Vendor/GTVerifyTool/KXGTVerify.h"
#include "platform/storage/Settings.h"
#include "tests/support/app/PagesTest.h"
#include "ui/controls/TextField.h"
#include "ui/pages/Window.h"
#include "ui/pictures/WebImageLoader.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::Key;

constexpr auto loginPath = "/auth/user.login";
constexpr auto challengePath = "/auth/user.geetest_str";
// Code 0 reports success, but a string stands where the user belongs, so the failure shows only
// when the user is read from the reply.
constexpr auto noUser = R"({"code":0,"data":"x"})";

class Login : public PagesTest {
protected:
    Login() { launch(); }

    void signInWithoutCaptcha() {
        // HTML is no usable challenge, and sign-in then goes on without a slider. The reply serves
        // one request, so it is set up anew for each sign-in.
        answerOnce(api.server(), challengePath, "<html>");
        submitSignIn();
    }

    /// Waits for an image code that has not been tried, and types it.
    void typeImageCode(std::size_t count) {
        // Without this wait the map could still be empty, and begin() must not be dereferenced
        // then. Taking the first entry is right only while tried codes are gone from the map.
        awaitRequest(api.server(), "/pictures/*", count);
        type("输入验证码",
             api.withState([](auto& state) { return state.imageCodes.begin()->second; }).c_str());
    }

    // The names on screen are put together from the network: 微博 gives 微博登录 and 微博账号. The account
    // typed here returns in the open id, as weibo-mei for mei.
    void authorize(const QString& network, const QString& account) {
        click(network + "登录");
        type(network + "账号", account);
        click("授权登录");
    }
};

TEST_F(Login, NeedsBothFieldsASolvedSliderAndTheRightPassword) {
    // Only the password is filled in, so the complaint has to come from the missing account.
    type("输入密码", "wrong");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitForText("请输入账号/密码"));

    submitSignIn("demo", "wrong");
    find("captcha-gap");
    // Giving up on the puzzle must leave the button and both texts usable, as the next click signs
    // in without typing again.
    click("ui_close");
    click("登录");
    // Twenty off the gap is a miss. Nothing may reach the login path yet, and the puzzle has to
    // stay open for the second try.
    solveSlider(-20);
    EXPECT_TRUE(waitForText("没有对准"));
    EXPECT_TRUE(api.server().requests(loginPath).empty());
    solveSlider();
    EXPECT_TRUE(waitForText("账号或密码错误"));
    EXPECT_FALSE(global.isLogin);
}

TEST_F(Login, FallsBackOnTheImageCodeWithTheTextsNowInTheFields) {
    // This challenge leads to the image code instead of the slider. It is given twice because the
    // test opens that page twice.
    api.server().script(challengePath,
                        {.times = 2,
                         .reply = standins::HttpReply{
                             .body = nlohmann::json{{"success", "1"}, {"gt", std::string(31, 'a')}}.dump()}});
    submitSignIn("demo", "wrong");
    click("确定");
    EXPECT_TRUE(waitForText("请输入验证码"));
    awaitRequest(api.server(), "/pictures/*");
    type("输入验证码", "000000");
    click("确定");
    const auto refused = awaitRequest(api.server(), loginPath);
    // Six zeros were typed and four arrive, so the code is cut to four characters.
    EXPECT_EQ(refused.parameter("captcha"), "0000");
    EXPECT_TRUE(waitForText("验证码错误"));
    click("确定");
    click("ui_close");

    // Replaces the wrong password while the first image code page is gone. The new page has to
    // send these texts and not the ones it was first opened with.
    submitSignIn();
    typeImageCode(2);
    keepScreenshot("image-code");
    click("确定");
    // Each try needs a key of its own; the one that went with the refused code must not be sent
    // again.
    EXPECT_NE(awaitRequest(api.server(), loginPath, 2).parameter("captchaKey"),
              refused.parameter("captchaKey"));
    EXPECT_TRUE(waitForText("开始直播"));
    EXPECT_EQ(global.user()->password, standins::demo::password);
}

TEST_F(Login, TheImageCodePageSignsNobodyInFromAReplyWithoutAUser) {
    api.server().script(challengePath,
                        {.reply = standins::HttpReply{
                             .body = nlohmann::json{{"success", "1"}, {"gt", std::string(31, 'a')}}.dump()}});
    submitSignIn();
    typeImageCode(1);
    answerOnce(api.server(), loginPath, noUser);
    click("确定");
    EXPECT_TRUE(waitForText("服务器返回登录信息错误"));
    EXPECT_FALSE(global.isLogin);
    EXPECT_EQ(global.user(), nullptr);
    click("确定");
    // The alert has to be gone before the page beneath it is judged: it must still be there for
    // another try.
    settleUi();
    EXPECT_TRUE(isShowing("输入验证码"));
}

TEST_F(Login, GoesOnWithoutACaptchaThatCannotBeReached) {
    // Set up before the sign-in starts, since without a slider the login request follows with no
    // further click.
    answerOnce(api.server(), loginPath, noUser);
    signInWithoutCaptcha();
    EXPECT_TRUE(waitForText("服务器返回登录信息错误"));
    EXPECT_FALSE(global.isLogin);
    click("确定");

    // Another page has used the kit meanwhile, and this time it is the puzzle's service that fails.
    answerOnce(api.server(), challengePath, "<html>");
    bool otherHeard = false;
    std::make_shared<kx::KXGTVerify>([&] { otherHeard = true; })->requestGTestShowView(app->window(), {});
    // The broken challenge has to be used up by this request. Otherwise the sign-in below could
    // receive it and would never ask for the puzzle.
    ASSERT_TRUE(waitUntil([&] { return otherHeard; }));
    answerOnce(api.server(), "/captcha/puzzle", "<html>");
    click("登录");
    const auto silent = awaitRequest(api.server(), loginPath, 2);
    // The matcher wants exactly these two keys, so a captcha field left over from the failed
    // puzzle would fail here. The _rand value travels in the query instead.
    EXPECT_THAT(silent.form, ElementsAre(Key("account"), Key("password")));
    EXPECT_TRUE(silent.query.contains("_rand"));
    EXPECT_TRUE(waitForText("开始直播"));
    EXPECT_TRUE(waitUntilGone("安全验证"));
}

TEST_F(Login, RoutesByHostStatus) {
    struct Case {
        bool isAnchor;
        // Empty means that the host has no status at all, which leads to the same text as an
        // account that is no host.
        std::optional<int> status;
        const char* shown;
        const char* wayOut;
    };
    for (const Case& c :
         {Case{false, 1, "您还未申请成为Varnix主播", "取消"},
          Case{true, {}, "您还未申请成为Varnix主播", "取消"}, Case{true, 0, "正在审核中", "确定"},
          Case{true, 2, "您的信息申请未通过，请重新填写资料", "取消"},
          Case{true, 5, "申请状态未知，请稍后重试", "确定"}, Case{true, 3, "开始直播", "高清"}}) {
        api.withState([&](standins::PlatformState& state) {
            standins::Account& host = state.accounts[standins::demo::uid];
            host.isAnchor = c.isAnchor;
            host.applyStatus = c.status;
            host.extra["applyLevel"] = 1;
        });
        signInWithoutCaptcha();
        // Stops the test on a wrong page, where the button that leads back to the sign-in page for
        // the next case may not exist.
        ASSERT_TRUE(waitForText(c.shown)) << c.shown;
        click(c.wayOut);
    }
    // Six sign-ins make five requests: the first account is no host, so its status is not asked
    // for.
    EXPECT_EQ(api.server().requests("/anchor/anchor.applyStatus").size(), 5U);
    global.initUserConfig();
    EXPECT_EQ(global.user()->applyLevel(), 2);
}

TEST_F(Login, ANewSocialUserGetsTheAccountsPicture) {
    authorize("微博", "mei");
    const auto request = awaitRequest(api.server(), "/auth/openid.wb_login_by_token");
    EXPECT_EQ(request.parameter("appType"), "3");
    EXPECT_EQ(request.parameter("channelID"), "iphone");
    EXPECT_TRUE(waitForText("您还未申请成为Varnix主播"));
    EXPECT_EQ(global.user()->loginType, kx::LoginType::weibo);
    EXPECT_EQ(global.user()->openId, "weibo-mei");
    // The picture is sent as text broken by CRLF into lines; the first break at index 64 means a
    // first line of 64 characters.
    EXPECT_EQ(awaitRequest(api.server(), "/tuvel/upload/user.avatar").parameter("img_160_160").find("\r\n"),
              64U);
    EXPECT_TRUE(waitUntil([&] { return global.user()->avatar.contains("/pictures/"); }));
}

TEST_F(Login, ANewSocialUserWhosePictureDoesNotLoadKeepsTheDefaultOne) {
    api.server().script("/pictures/*", {.times = standins::HttpFault::always,
                                        .reply = standins::HttpReply{
                                            .status = 404, .body = "", .contentType = "text/plain"}});
    authorize("微博", "mei");
    EXPECT_TRUE(waitForText("您还未申请成为Varnix主播"));
    // Must be the very address that the page asked for, or the load below would not wait in the
    // same queue.
    const QString icon =
        QString::fromStdString(api.server().url() + awaitRequest(api.server(), "/pictures/*").target);
    // The loader tells those who wait for one address in turn, so once this is told, the page has been.
    bool told = false;
    QObject owner;
    ui::WebImageLoader::shared().load(icon, &owner, [&](const ui::WebImage& image) {
        EXPECT_TRUE(image.picture.isNull());
        told = true;
    });
    ASSERT_TRUE(waitUntil([&] { return told; }));
    // That no upload was made can be told only after the outstanding replies have been dealt with.
    awaitReplies();
    EXPECT_TRUE(api.server().requests("/tuvel/upload/user.avatar").empty());
    EXPECT_FALSE(global.user()->avatar.contains("/pictures/"));
}

TEST_F(Login, SocialSignInReportsEachFailure) {
    click("QQ登录");
    keepScreenshot("social");
    // Closing the network's own page counts as a failed sign-in and has to be reported.
    click("ui_close");
    EXPECT_TRUE(waitForText("登录失败"));

    answerOnce(api.server(), "/auth/openid.qq_login_by_token", noUser);
    authorize("QQ", "demo");
    EXPECT_TRUE(waitForText("服务器返回登录信息错误"));
    EXPECT_FALSE(global.isLogin);

    // Here the social sign-in itself succeeds and the request for the profile after it fails. The
    // server's message is shown and the app goes no further.
    answerOnce(api.server(), "/user/user.info", R"({"code":1,"message":"稍后再试"})");
    authorize("微信", "demo");
    EXPECT_TRUE(waitForText("稍后再试"));
    EXPECT_FALSE(isShowing("开始直播"));
    // The failure was scripted once, so this launch gets the profile and goes on with the user
    // kept from the sign-in above.
    launch();
    EXPECT_TRUE(waitForText("开始直播"));
    EXPECT_TRUE(api.server().requests("/tuvel/upload/user.avatar").empty());
}

TEST_F(Login, LeavesOutWeChatWhereItIsNotInstalled) {
    platform::settings().set("kits.social.weChat.installed", false);
    launch();
    EXPECT_FALSE(isShowing("微信登录"));
    // Equal margins on a page 375 wide, with buttons 90 wide. With the left one at 60 and the
    // right one at 225, 60 + 90 + 225 is 375, and the right margin is 375 - 315 = 60 too.
    EXPECT_NEAR(find("QQ登录")->parentWidget()->x() + 90 + find("微博登录")->parentWidget()->x(), 375, 1);
}

}  // namespace
}  // namespace test
