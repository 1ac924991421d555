#include <gmock/gmock.h>

#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "platform/device/Permissions.h"
#include "tests/support/app/AccountSteps.h"
#include "tests/support/app/PagesTest.h"
#include "ui/pages/ImagePicker.h"
#include "ui/pages/Window.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::IsSupersetOf;
using testing::Pair;

constexpr auto faceApplyPath = "/anchor/anchor.faceApply";
constexpr auto faceDealPath = "/anchor/anchor.faceDeal";

class Application : public PagesTest {
protected:
    void beginAsNonHost(const std::string& mobile, bool mayUseCamera) {
        platform::permissions::decide(platform::Permission::camera, mayUseCamera);
        api.withState([&](auto& state) {
            state.accounts[uid] = {.uid = uid, .account = "new", .password = "secret", .mobile = mobile};
        });
        launch();
        submitSignIn("new", "secret");
        solveSlider();
        click("申请主播");
    }

    void reachPhotosWithoutLiveness() {
        beginAsNonHost("13900002002", false);
        fillApplicationForm();
        click("女");
        click("是");
        click("下一步");
    }

    void expectPhotosIn(const standins::HttpRequest& request) {
        const auto photos = api.withState([](auto& state) { return state.accounts.at(uid).idCardPhotos; });
        ASSERT_EQ(photos.size(), 3u);
        EXPECT_THAT(request.form, IsSupersetOf({Pair("idcardFront", photos[0]), Pair("idcardBg", photos[1]),
                                                Pair("idcardBack", photos[2])}));
    }

    static constexpr std::int64_t uid = 2002;
};

TEST(IDNumber, NeedsItsShapeAndItsCheckCharacter) {
    for (const char* number : {"11010519491231002X", "11010519491231002x", "110105194900000016"}) {
        EXPECT_TRUE(kx::MPRegisterController::validIDCard(number)) << number;
    }
    for (const char* number : {"", "110105194912310021", "110105491231002", "110105194913310021",
                               "110105194912320025", "11010519491231002X\n"}) {
        EXPECT_FALSE(kx::MPRegisterController::validIDCard(number)) << number;
    }
}

TEST_F(Application, BindsAppliesByFaceTimesOutAndGoesToManualReview) {
    beginAsNonHost("", true);
    type("请输入您的手机号", "13900002002");
    click("获取验证码");
    type("验证码是六位数字", awaitPhoneCode(api, "+86 13900002002"));
    click("下一步");
    const auto sms = awaitRequest(api.server(), "/user/user.bind_mobile");
    EXPECT_EQ(sms.parameter("countryCode"), "86");
    EXPECT_NE(sms.parameter("sid"), "");
    const auto binding = awaitRequest(api.server(), "/user/user.bind_mobile", 2);
    EXPECT_THAT(binding.form, IsSupersetOf({Pair("countryCode", "+86"), Pair("uid", "2002")}));
    EXPECT_EQ(binding.parameter("sid"), "");

    fillApplicationForm();
    click("下一步");
    click("取消");
    click("下一步");
    ASSERT_TRUE(waitUntil([] { return find("开始检测")->isEnabled(); }));
    advance(30s);
    EXPECT_TRUE(waitForText("检测失败，换个姿势再来一次"));
    click("确定");
    click("下一步");
    click("开始检测");
    uploadIDCardPhotos(api);
    EXPECT_EQ(awaitRequest(api.server(), "/anchor/anchor.upload").parts.at(0).filename, "anchorIDCard.jpg");

    api.server().script(faceDealPath, {.times = standins::HttpFault::always,
                                       .reply = standins::HttpReply{.body = R"({"code":3})"}});
    {
        const FrozenClock frozen;
        find<ui::Button>("下一步")->onClick();
        for (std::size_t queries = 0; queries < 6; ++queries) {
            awaitReplies();
            advance(4900ms);
            awaitReplies();
            EXPECT_EQ(api.server().requests(faceDealPath).size(), queries);
            advance(100ms);
        }
    }
    EXPECT_TRUE(waitForText("审核超时，请稍后再试"));
    EXPECT_EQ(api.server().requests(faceDealPath).size(), 6u);
    const auto face = awaitRequest(api.server(), faceApplyPath);
    EXPECT_EQ(face.form.size(), 12u);
    EXPECT_THAT(face.form, IsSupersetOf({Pair("gender", "2"), Pair("gameId", "65"), Pair("source", "1")}));
    expectPhotosIn(face);

    click("确定");
    settleUi();
    keepScreenshot("review-failed");
    click("人工审核");
    EXPECT_TRUE(waitForText("https://www.varnix.example/1234"));
    const auto manual = awaitRequest(api.server(), "/anchor/anchor.apply");
    EXPECT_EQ(manual.form.size(), 10u);
    EXPECT_EQ(manual.parameter("broadband"), "0");
    settleUi();
    keepScreenshot("waiting");
    click("完成");
    submitSignIn("new", "secret");
    solveSlider();
    EXPECT_TRUE(waitForText("正在审核中"));
}

TEST_F(Application, AFailedUploadKeepsTheEarlierPhotoAndAClosedFaceReviewMeansManualReview) {
    answerOnce(api.server(), "/anchor/anchor.faceCheck", R"({"code":-1002,"message":"未开放"})");
    reachPhotosWithoutLiveness();
    const QImage placeholder = find("ic_idcardfront_normal")->grab().toImage();
    const auto failUpload = [this] {
        answerOnce(api.server(), "/anchor/anchor.upload", R"({"code":0,"data":{}})");
        choosePhoto("ic_idcardfront_normal");
        EXPECT_TRUE(waitForText("上传失败"));
        click("确定");
    };
    failUpload();
    EXPECT_EQ(find("ic_idcardfront_normal")->grab().toImage(), placeholder);
    click("下一步");
    EXPECT_TRUE(waitForText("请重新选择-身份证正面照"));
    uploadIDCardPhotos(api);
    failUpload();

    answerOnce(api.server(), "/anchor/anchor.apply", R"({"code":7,"message":""})");
    click("下一步");
    EXPECT_TRUE(waitForText("7数据有误~"));
    click("下一步");
    EXPECT_TRUE(waitForText("等待审核"));
    const auto manual = awaitRequest(api.server(), "/anchor/anchor.apply", 2);
    EXPECT_THAT(manual.form, IsSupersetOf({Pair("gender", "1"), Pair("broadband", "1")}));
    expectPhotosIn(manual);
}

TEST_F(Application, APhotoMayBeTakenWithTheCameraButNotUploadedWithoutAUser) {
    answerOnce(api.server(), "/anchor/anchor.faceCheck", R"({"code":-1002,"message":"未开放"})");
    reachPhotosWithoutLiveness();
    std::vector<ui::ImageSource> sources;
    ui::setImageChooser([&](ui::ImageSource source) {
        sources.push_back(source);
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        return photo;
    });
    const QImage placeholder = find("ic_idcardfront_normal")->grab().toImage();
    global.isLogin = false;
    click("ic_idcardfront_normal");
    click("拍照");
    EXPECT_TRUE(waitForText("您还未登录"));
    click("确定");
    EXPECT_EQ(find("ic_idcardfront_normal")->grab().toImage(), placeholder);
    awaitReplies();
    EXPECT_TRUE(api.server().requests("/anchor/anchor.upload").empty());

    global.isLogin = true;
    click("ic_idcardfront_normal");
    click("拍照");
    awaitRequest(api.server(), "/anchor/anchor.upload");
    EXPECT_TRUE(waitUntilGone("上传中..."));
    EXPECT_EQ(sources, std::vector(2, ui::ImageSource::camera));
}

TEST_F(Application, TheFormSurvivesAMissingGameListAndShowsAPickedCategory) {
    api.server().script("/static/v2.1/game/lists/*", {.reply = standins::HttpReply{.body = R"({"code":1})"}});
    beginAsNonHost("13900002002", false);
    awaitRequest(api.server(), "/static/v2.1/game/lists/*");
    awaitReplies();
    type("请输入您的真实姓名", "林小满");
    click("下一步");
    EXPECT_TRUE(waitForText("请输入QQ号便于客服联系及问题反馈"));

    ui::Window::current()->present(new kx::KXNavigationController(new kx::MPRegisterController));
    settleUi();
    awaitReplies();
    click("综合娱乐");
    click("户外");
    click("旅行");
    click("完成");
    EXPECT_TRUE(waitForText("完善资料"));
    settleUi();
    EXPECT_TRUE(isShowing("旅行"));
}

TEST_F(Application, EachFaultOfTheFaceReviewIsExplained) {
    beginAsNonHost("13900002002", true);
    fillApplicationForm();
    click("下一步");
    click("开始检测");
    uploadIDCardPhotos(api);
    const auto expectFailure = [](const QString& alert) {
        click("下一步");
        awaitReplies();
        advance(5s);
        EXPECT_TRUE(waitForText(alert));
        click("确定");
        EXPECT_TRUE(waitForText("很抱歉！验证失败，请重新验证"));
        click("nav_back.png");
    };
    answerOnce(api.server(), faceApplyPath, R"({"code":0,"data":{}})");
    expectFailure("审核出错，请重试");
    answerOnce(api.server(), faceApplyPath, "<html>");
    expectFailure("网络错误");
    answerOnce(api.server(), faceDealPath, R"({"code":4,"message":"不是本人"})");
    expectFailure("不是本人");
}

TEST_F(Application, WithoutALivenessRecordNothingIsSentAndAFreshFormCanBeBegun) {
    reachPhotosWithoutLiveness();
    uploadIDCardPhotos(api);
    click("下一步");
    click("重新验证");
    EXPECT_TRUE(api.server().requests(faceApplyPath).empty());
    EXPECT_TRUE(waitForText("完善资料"));
    click("下一步");
    EXPECT_TRUE(waitForText("请输入真实姓名"));
}

}  // namespace
}  // namespace test
