#include <QApplication>
#include <algorithm>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/app/PagesTest.h"
#include "ui/pages/ImagePicker.h"
#include "ui/pages/UrlOpener.h"

namespace test {
namespace {

using LiveSetting = PagesTest;

constexpr auto startPath = "/anchor/live_user.startlive";
constexpr auto editPath = "/anchor/live_user.editinfo";
constexpr auto titleField = "请输入直播标题";

// Goes through the background first, so that the second call is a real change of state.
void returnToForeground() {
    platform::machine().applicationState.set(platform::ApplicationState::background);
    platform::machine().applicationState.set(platform::ApplicationState::foreground);
}

// The chooser is set before the tap that opens it. It takes size by value because it stays
// installed after this function has returned.
void pickCover(const QSize& size) {
    ui::setImageChooser([size](ui::ImageSource) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    });
    click("从手机相册上传");
}

TEST_F(LiveSetting, StartingSavesTheChoicesAndTakesTheGrant) {
    launchAsHost();
    // Clears the field, so the first tap on start must stop at the title check.
    type(titleField, "");
    click("开始直播");
    EXPECT_TRUE(waitForText("标题不能为空"));
    click("确定");

    type(titleField, "新标题");
    click("竖屏直播");
    click("高清");
    click("开始直播");
    // Refusing the camera comes too late to undo the start: the title has still been sent and the
    // push address is still held.
    answerPermission(false);
    EXPECT_TRUE(waitForText("相机被禁用"));
    EXPECT_EQ(awaitRequest(api.server(), editPath).parameter("title"), "新标题");
    EXPECT_EQ(global.liveModel.value().fullPushUrl(),
              "rtmp://127.0.0.1:1/dl-push.varnix.example/kxlive/v77&emlogo=1&tool=1");
    // Loads the configuration again, so the checks below cover what was saved and not only what
    // the taps left in memory.
    global.initUserConfig();
    EXPECT_EQ(global.orientationType, kx::OrientationType::portrait);
    EXPECT_EQ(global.recordType, kx::RecordType::camera);
    EXPECT_EQ(global.qualityType, kx::QualityType::high);
    EXPECT_EQ(global.adTime, 15);
}

TEST_F(LiveSetting, ThePreviewAsksForTheCameraButNoGrant) {
    launchAsHost();
    click("手游直播");
    click("预览");
    answerPermission(true);
    // The second question is for the microphone, as the message that follows its refusal shows.
    answerPermission(false);
    EXPECT_TRUE(waitForText("麦克风被禁用"));
    EXPECT_TRUE(api.server().requests(startPath).empty());
    EXPECT_TRUE(api.server().requests(editPath).empty());
}

TEST_F(LiveSetting, ASecondTapDuringASlowStartOpensNoSecondRoom) {
    launchAsHost();
    // Holding the answer keeps the start pending while the preview opens a room of its own.
    api.server().script(startPath, {.hold = true});
    type(titleField, "新标题");
    click("开始直播");
    ASSERT_TRUE(waitUntil([&] { return global.roomInfo->title == "新标题"; }));
    ASSERT_TRUE(waitUntilGone("正在准备直播"));
    click("预览");
    answerPermission(true);
    answerPermission(true);
    ASSERT_TRUE(waitForText("ic_prepare_beauty"));

    api.server().release();
    // The late answer gets time to do its work; counting at once could pass before a second room
    // had opened.
    runFor(std::chrono::milliseconds(500));
    const auto isRoom = [](QWidget* widget) { return dynamic_cast<kx::MPLiveController*>(widget); };
    // allWidgets also lists hidden widgets, so a second room behind the first would be counted.
    // The one expected is the preview's.
    EXPECT_EQ(std::ranges::count_if(QApplication::allWidgets(), isRoom), 1);
}

TEST_F(LiveSetting, AFailedStartIsReportedAndAnExpiredSignInLeadsBack) {
    launchAsHost();
    // Only one answer is spoilt, so the next tap gets the server's own reply.
    answerOnce(api.server(), startPath, "<html>");
    click("开始直播");
    EXPECT_TRUE(waitForText("获取直播码超时"));

    // The server forgets the sign-in while the app still holds it, which is how an expired session
    // looks to the app.
    api.withState([](standins::PlatformState& state) { state.sessions.clear(); });
    click("开始直播");
    EXPECT_TRUE(waitForText("登录已失效，请重新登录"));
    click("确定");
    // This text lacks one character of the message before it, so the first dialog cannot satisfy
    // this wait.
    EXPECT_TRUE(waitForText("登录失效，请重新登录"));
    click("确定");
    EXPECT_TRUE(waitForText("其他登录方式"));
}

TEST_F(LiveSetting, AsksForACoverOfTheRightSize) {
    // Without stored pictures the host has no cover, and the tap on start leads to choosing one
    // instead of starting.
    api.withState([](standins::PlatformState& state) { state.pictures.clear(); });
    signInDemoUser();
    launch();
    ASSERT_TRUE(waitForText("今天一起去看海"));
    click("开始直播");
    click("确定");
    // One side below the limit is enough for a refusal: 719 is one short, however tall the picture
    // is.
    pickCover({719, 2000});
    EXPECT_TRUE(waitForText("上传封面尺寸需大于720x720"));
    click("确定");

    click("cover");
    pickCover({800, 800});
    EXPECT_TRUE(waitForText("上传成功"));
    EXPECT_TRUE(isShowing("编辑封面"));
    const auto upload = awaitRequest(api.server(), "/tuvel/upload/user.avatar");
    EXPECT_EQ(upload.parameter("type"), "cover");
    const auto file = std::ranges::find(upload.parts, "userAvatar.jpg", &standins::FormPart::filename);
    ASSERT_NE(file, upload.parts.end());
    // The 800x800 picture is uploaded scaled down to 720x720.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(file->content)).size(), QSize(720, 720));

    // The earlier tap on start sent nothing; only the one after the upload does.
    EXPECT_TRUE(api.server().requests(startPath).empty());
    click("开始直播");
    awaitRequest(api.server(), startPath);
}

TEST_F(LiveSetting, LooksForTheCityUntilItIsReported) {
    platform::settings().overlayText(
        R"({"location": {"known": true, "province": "广东省", "city": "深圳市"}})", "test");
    platform::permissions::decide(platform::Permission::location, false);
    QString opened;
    ui::setUrlOpener([&](const QString& url) { return !(opened = url).isEmpty(); });
    launchAsHost();
    EXPECT_TRUE(waitForText("开启定位可以上热门"));
    keepScreenshot("location-off");
    click("位置关闭");
    EXPECT_TRUE(waitForText("是否要打开获取地理位置信息"));
    keepScreenshot("location-confirm");
    click("确定");
    EXPECT_EQ(opened, ui::appSettingsUrl);

    platform::permissions::decide(platform::Permission::location, true);
    // The first return finds and reports the city. The second must not report it again, hence the
    // single request expected below.
    for (int round = 0; round < 2; ++round) {
        returnToForeground();
        settle();
        awaitReplies();
    }
    EXPECT_TRUE(isShowing("深圳"));
    EXPECT_FALSE(isShowing("开启定位可以上热门"));
    const auto reports = api.server().requests("/anchor/data.location");
    ASSERT_EQ(reports.size(), 1U);
    // The suffixes are dropped before sending: 广东省 and 深圳市 arrive as 广东 and 深圳.
    EXPECT_EQ(reports[0].parameter("province") + reports[0].parameter("city"), "广东深圳");
}

TEST_F(LiveSetting, ARefusedCameraLeadsToTheSettingsAndThePageReadsThemAgainOnItsReturn) {
    platform::settings().overlayText(
        R"({"location": {"known": true, "province": "广东省", "city": "深圳市"}})", "test");
    platform::permissions::decide(platform::Permission::location, false);
    launchAsHost();
    EXPECT_TRUE(waitForText("位置关闭"));
    click("预览");
    answerPermission(false);
    EXPECT_TRUE(waitForText("请在本应用的“设置-相机”中允许KXAnchorTool访问你的相机"));
    keepScreenshot("camera-refused");
    click("去设置");
    // Both permissions were refused above, and these taps on the settings page grant them. Closing
    // that page must be enough for the city to appear, as the app never goes to the background
    // here.
    click("相机权限");
    click("位置权限");
    keepScreenshot("settings-granted");
    click("完成");
    awaitReplies();
    EXPECT_TRUE(waitForText("深圳"));
    EXPECT_FALSE(isShowing("开启定位可以上热门"));
    keepScreenshot("settings-closed");

    click("预览");
    // The camera is already granted, so the question left to answer is the microphone's.
    answerPermission(true);
    EXPECT_TRUE(waitUntil([] { return visibleWidget<kx::MPLiveController>() != nullptr; }));
    EXPECT_FALSE(isShowing("相机被禁用"));
}

TEST_F(LiveSetting, SharesTheRoomUnderTheTypedTitle) {
    launchAsHost();
    type(titleField, "看日落");
    click("btn_share_normal");
    click("朋友圈");
    keepScreenshot("share");
    click("发送");
    const auto post = awaitRequest(api.server(), "/social/share");
    EXPECT_EQ(post.parameter("pageUrl"), "http://www.varnix.example/77");
    EXPECT_THAT(post.parameter("text"), testing::HasSubstr("【看日落】"));
    EXPECT_TRUE(waitUntil([&] { return console.text().find("response data is") != std::string::npos; }));

    // An empty answer is no post.
    answerOnce(api.server(), "/social/share", "");
    click("btn_share_normal");
    click("朋友圈");
    click("发送");
    EXPECT_TRUE(waitUntil([&] { return console.text().find("Share fail") != std::string::npos; }));
    // The first share has logged its response, as the wait above proved. If the first and last
    // places of that text agree, it occurs once, so the empty answer was not logged as a success.
    const std::string text = console.text();
    EXPECT_EQ(text.find("response data is"), text.rfind("response data is"));
}

TEST_F(LiveSetting, ShowsTheGuideOnceEvenIfItIsNotTapped) {
    platform::UserDefaults().remove("sidemenu_guide_key");
    launchAsHost();
    EXPECT_TRUE(isShowing("ic_sidemenu_tip"));
    // Nothing tapped the guide in the first launch, so showing it must be what marks it as seen.
    launchAsHost();
    EXPECT_FALSE(isShowing("ic_sidemenu_tip"));
}

}  // namespace
}  // namespace test
