#include <cstring>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Classes/Live/Overlays/Room/MPLiveMoreItemCell.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "platform/device/SocketListing.h"
#include "platform/net/WebClient.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/SilentServer.h"
#include "tests/support/app/Outcomes.h"
#include "tests/support/media/IngestWatcher.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"
#include "ui/overlays/Popup.h"
#include "ui/pictures/WebImageLoader.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::click;
using test::describe;
using test::frameInWindow;
using test::isShowing;
using test::shownFrame;
using test::waitForText;
using test::waitUntil;
using testing::HasSubstr;
using testing::Not;

constexpr auto startLivePath = "/anchor/live_user.startlive";
constexpr auto stopLivePath = "/anchor/live_user.stoplive";
using test::cameraStreamName;
/// A second of live, past what the publisher holds back.
constexpr int picturesPerFilter = 24;

/// Judged below the watermark.
bool isGrey(const platform::PixelBuffer& picture) {
    // Twenty points, five across by four down, are each compared with a grey made from their own
    // green value. A distance of up to 6 is let through, so slight colour noise does not spoil a
    // grey picture, while a single tinted point settles the answer as false. Plain black or white
    // passes as grey too.
    for (const double across : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        for (const double down : {0.2, 0.4, 0.6, 0.8}) {
            const test::Colour colour = test::colourAt(picture, across, down);
            if (colour.distanceTo({colour.green, colour.green, colour.green}) > 6) {
                return false;
            }
        }
    }
    return true;
}

// Adds the camera room and the steps its tests share to the general room fixture, which supplies
// the window, the home screen, the servers and the grant.
class CameraRoom : public test::RoomTest {
protected:
    // With true the room waits as a preview until the start button is clicked; with false it goes
    // on towards a live by itself. The room is presented from the home screen and followed here
    // only through a weak pointer.
    void open(bool isPrepare) {
        room = new MPLiveController(isPrepare);
        home->present(room);
        test::settleUi();
    }

    // Returns only once the room's frame has arrived, the session is connected and the connecting
    // text has gone, so that a test's next click or check does not race the start-up. The grant
    // comes first because opening the room uses it.
    void goLive() {
        obtainGrant();
        open(false);
        awaitFrame("lmswitch");
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
        ASSERT_TRUE(test::waitUntilGone("正在连接服务器"));
    }

    // Closing a live asks for confirmation and then shows the summary. The room still exists
    // afterwards: it goes away when the summary's own button is clicked.
    void stop() {
        click("ic_live_close");
        click("确定");
        ASSERT_TRUE(waitForText("直播时长"));
    }

    // Moves the test's clock past the countdown instead of waiting for it in real time.
    void countDown() {
        click("开始直播");
        test::advance(3200ms);
    }

    // Waits for the alert to go as well as to come. Several alerts share the same confirm caption,
    // so a following click could otherwise land on the one still closing.
    static void dismissAlert(const QString& message) {
        EXPECT_TRUE(waitForText(message)) << message.toStdString();
        click("确定");
        EXPECT_TRUE(test::waitUntilGone(message));
    }

    /// Two gift banners, one pushed up by the other, and then the "more" menu: each shows whole, and the menu
    /// hides what lies beneath it.
    void expectBannersAndMenuWhole(const std::string& shot) {
        expectGiftBannersBelowTheHeader(*room, shot);

        click("btn_live_more");
        test::settleUi();
        // The menu's panel has no caption of its own, so it is reached through the popup that
        // holds one of its items.
        const QRect panel = frameInWindow(ui::Popup::of(test::find("翻转"))->panel());
        EXPECT_TRUE(window.rect().contains(panel)) << describe(panel);
        for (const char* title : {"翻转", "闪光灯", "镜像", "烟花", "禁言管理", "开启广告"}) {
            const auto* item = test::find<MPLiveMoreItemCell>(title);
            // The shown frame is what remains visible after clipping. When it equals the full
            // frame, no part of the item is cut off.
            EXPECT_TRUE(panel.contains(shownFrame(item)) && shownFrame(item) == frameInWindow(item))
                << title << " at " << describe(frameInWindow(item));
        }
        test::keepScreenshot(shot + "-more");
        // The same area is captured with the bottom bar shown and then hidden. If the two pictures
        // are identical, nothing of the bar comes through the menu. The bar is shown again
        // afterwards so that the caller can go on using the room.
        QWidget* bar = test::findAll("btn_live_beauty").front()->parentWidget();
        const QImage withBar = test::screenshot().copy(panel);
        bar->hide();
        EXPECT_EQ(test::screenshot().copy(panel), withBar) << "the bottom bar shows through the menu";
        bar->show();
    }

    // Becomes null by itself when the controller is destroyed, which is how the tests notice that
    // a room has really closed.
    QPointer<MPLiveController> room;
};

// 1,100 pictures from servers that take each connection and never answer, under the usual limit of 1,024
// descriptors: the pictures hold no more than their share of the web client's connections, files still
// open, an API request to another host succeeds, and a live goes on the air beside them.
TEST_F(CameraRoom, SilentPicturesLeaveRoomForFilesTheApiAndALive) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit may not exceed the hard one, so a machine with a lower hard limit uses that
    // instead of 1024. The change applies to the whole process.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    constexpr int loads = 1100;
    // The 1100 loads spread evenly over 25 servers, 44 to each. Load 27, for example, goes to
    // server 2 as /avatar27.png. Every address differs, so no load can be answered by another
    // one's result.
    std::vector<test::SilentServer> silent(25);
    std::vector<std::uint16_t> ports;
    for (const test::SilentServer& server : silent) {
        ports.push_back(server.port());
    }
    // Taken before the first load, so that the later check measures only the sockets added by this
    // test.
    const std::size_t socketsBefore = platform::ownSockets().inodes.size();
    QObject owner;
    for (int index = 0; index < loads; ++index) {
        const std::string url =
            silent[index % silent.size()].url() + "/avatar" + std::to_string(index) + ".png";
        ui::WebImageLoader::shared().load(QString::fromStdString(url), &owner, [](const ui::WebImage&) {});
    }
    const int most = platform::net::WebClient::maxWaitingKindConnections;
    // Waits for the limit to be reached exactly. The same count is checked again once the live is
    // on the air, to show that the waiting pictures took no further connections meanwhile.
    ASSERT_TRUE(waitUntil([&] { return test::connectionsTo(ports) == most; }));

    // The vector keeps all 200 descriptors open together, so the loop proves that there is room
    // for that many at once and not merely for one after another.
    std::vector<platform::FileDescriptor> files;
    for (int index = 0; index < 200; ++index) {
        files.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(files.back()) << "file " << index << ": " << std::strerror(errno);
    }
    files.clear();
    test::Outcomes<> outcomes;
    test::answerOnce(api.server(), "/p", R"({"code":0})");
    KXNetworkManager::defaultManager().get("p", KXClientType::api, {}, outcomes.callbacks());
    EXPECT_EQ(outcomes.await(), "success");
    goLive();
    EXPECT_TRUE(waitUntil([&] { return ingest.isLive(cameraStreamName); }));
    EXPECT_EQ(test::connectionsTo(ports), most);
    // Those of the pictures, the API and the live, the stand-ins' ends of them among them.
    constexpr std::size_t mostSocketsBeside = 64;
    EXPECT_LE(platform::ownSockets().inodes.size() - socketsBefore, mostSocketsBeside);
    std::printf("web.silentPictures: %d loads, %d connections to them; the process's sockets %zu before, %zu "
                "beside them and the live\n",
                loads, test::connectionsTo(ports), socketsBefore, platform::ownSockets().inodes.size());
    stop();
}

TEST_F(CameraRoom, APreviewStaysOffTheAirAndFreesTheCameraWhenItIsLeft) {
    open(true);
    // A current image shows that the camera is running, which gives the later check that it is
    // free again its meaning.
    ASSERT_TRUE(waitUntil([&] { return room->session().currentImage() != nullptr; }));
    leaveAndReturn();
    test::keepScreenshot("room-preview");
    click("ic_live_close");
    dismissAlert("确定要结束预览吗?");
    ASSERT_TRUE(waitUntil([&] { return !room; }));

    EXPECT_TRUE(ingest.publishes().empty());
    EXPECT_EQ(requestCount(startLivePath) + requestCount(stopLivePath) + requestCount("/public/room.viewer"),
              0);
    EXPECT_TRUE(isCameraFree());
}

TEST_F(CameraRoom, ARefusedOrUnansweredStartGivesTheControlsBack) {
    // Three starts in one room: refused with a message, failed with a server error, and then
    // successful. Each later click on the start button also proves that the failure before it
    // brought the controls back.
    open(true);
    test::answerOnce(api.server(), startLivePath, R"({"code":1,"message":"房间已被封禁"})");
    countDown();
    dismissAlert("房间已被封禁");

    api.server().script(startLivePath, {.reply = standins::HttpReply{.status = 500}});
    countDown();
    ASSERT_TRUE(waitForText("获取直播码超时"));

    countDown();
    EXPECT_TRUE(waitUntil([&] { return ingest.isLive(cameraStreamName); }));
    EXPECT_TRUE(isShowing("btn_live_more"));
    EXPECT_THAT(console.text(), HasSubstr("fullPushUrl"));
    EXPECT_THAT(console.text(), Not(HasSubstr("v77")));
}

TEST_F(CameraRoom, WithoutRoomInfoItClosesWithNoStopCall) {
    // One answer reports an error, the other reports success but carries a blank id. Both must
    // count as having no room info. The stop requests are counted after both rounds, so neither
    // may have sent one.
    for (const char* answer : {R"({"code":1})", R"({"code":0,"data":{"id":" "}})"}) {
        obtainGrant();
        test::answerOnce(api.server(), "/static/v2.1/room/77.json", answer);
        open(false);
        dismissAlert("进入直播间失败");
        ASSERT_TRUE(waitUntil([&] { return !room; }));
    }
    EXPECT_EQ(requestCount(stopLivePath), 0);
}

TEST_F(CameraRoom, AStopBeforeTheRoomInfoAndTheFirstPublishLastsNoTime) {
    const test::FrozenClock frozen;
    obtainGrant();
    // The held request leaves the room without its info while the live is stopped. The clock then
    // moves on by a second, yet the summary must still read zero, since nothing was ever
    // published.
    api.server().script("/static/v2.1/room/77.json", {.hold = true});
    open(false);
    room->stopLive();
    test::advance(1s);
    EXPECT_TRUE(isShowing("直播时长 : 00:00:00"));
    EXPECT_THAT(console.text(), Not(HasSubstr("fullPushUrl")));
}

TEST_F(CameraRoom, TheForegroundRepublishesAFailedLiveButNotAStoppedOne) {
    network.setRefusing(true);
    obtainGrant();
    open(false);
    ASSERT_TRUE(waitForText("正在连接服务器"));
    ASSERT_TRUE(waitUntil([] {
        // Each poll moves the clock half a second, so the publisher's retries run out quickly
        // without the test waiting for them in real time.
        test::advance(500ms);
        return isShowing("服务器连接错误");
    }));
    network.setRefusing(false);
    leaveAndReturn();
    ASSERT_TRUE(waitUntil([&] { return ingest.isLive(cameraStreamName); }));

    stop();
    // Counted after the stop, so that any connection made on the return to the foreground would
    // show. The short real wait gives such an attempt time to happen.
    const std::size_t connections = network.connectionCount();
    leaveAndReturn();
    test::runFor(300ms);
    EXPECT_EQ(network.connectionCount(), connections);
    EXPECT_FALSE(room->session().uploading());
}

// A publisher that has given up leaves a notice that outlasts the toast, and the chat that goes on as in a
// live, until the host acts on it: a retry that reaches the ingest goes on air, and a live that never did
// ends in a summary that says nothing went out.
TEST_F(CameraRoom, AnIngestThatNeverAnswersLeavesANoticeUntilTheHostActs) {
    // The notice counts as shown only when its text and both of its buttons are there together.
    // The clock is moved on with each poll, to bring the publisher to the point of giving up.
    const auto awaitNotice = [&] {
        return waitUntil([] {
            test::advance(500ms);
            return isShowing("直播没有播出") && isShowing("重试") && isShowing("结束直播");
        });
    };
    network.setRefusing(true);
    obtainGrant();
    open(false);
    ASSERT_TRUE(awaitNotice());
    test::advance(10s);
    test::runFor(300ms);
    EXPECT_FALSE(isShowing("服务器连接错误")) << "the toast goes as it did";
    EXPECT_TRUE(isShowing("直播没有播出")) << "the notice stays";
    test::keepScreenshot("room-off-air");

    // Still refused: the retry gives up in its turn, and the notice comes back.
    click("重试");
    EXPECT_FALSE(isShowing("直播没有播出"));
    ASSERT_TRUE(awaitNotice());
    network.setRefusing(false);
    click("重试");
    ASSERT_TRUE(waitUntil([&] { return ingest.isLive(cameraStreamName); }));
    ASSERT_TRUE(test::waitUntilGone("正在连接服务器"));
    EXPECT_FALSE(isShowing("直播没有播出"));
    EXPECT_FALSE(isShowing("服务器连接已断开")) << "the publisher given up reports no end";
    test::advance(3s);
    test::runFor(300ms);
    EXPECT_FALSE(isShowing("服务器连接错误")) << "the toast of the retry that failed has gone";
    // Matching the text up to "00:00:0" accepts any time under ten seconds. The clock was moved 10
    // s before the retry and 3 s after it, so a count from the room's opening would already read
    // 00:00:13 or more.
    EXPECT_TRUE(isShowing("00:00:0")) << "the header's clock counts from the retry, as the summary";
    test::keepScreenshot("room-off-air-retried");
    stop();
    EXPECT_TRUE(isShowing("直播时长 : 00:00:0")) << "counted from the retry, not from the room's opening";
    EXPECT_FALSE(isShowing("没有连上服务器，直播没有播出"));
    EXPECT_TRUE(isShowing("观看人数"));
    click("完成");
    ASSERT_TRUE(waitUntil([&] { return !room; }));

    // The next live never reaches the ingest, and the host ends it from the notice.
    network.setRefusing(true);
    const std::size_t stops = requestCount(stopLivePath);
    obtainGrant();
    open(false);
    ASSERT_TRUE(awaitNotice());
    // A minute and a half passes off the air, so a summary that counted from the opening would
    // show at least 00:01:30 instead of zero.
    test::advance(90s);
    click("结束直播");
    ASSERT_TRUE(waitForText("没有连上服务器，直播没有播出"));
    EXPECT_TRUE(isShowing("直播时长 : 00:00:00")) << "no time on air";
    EXPECT_FALSE(isShowing("观看人数"));
    EXPECT_FALSE(isShowing("重试")) << "the notice has gone with the live";
    test::keepScreenshot("room-off-air-summary");
    test::awaitRequest(api.server(), stopLivePath, stops + 1);
    EXPECT_EQ(ingest.publishes().size(), 1) << "only the retried live went out";
}

TEST_F(CameraRoom, LinkMicIsOfferedOnlyWhereItMayBeAndTheStoredSwitchSurvives) {
    // Each of the first three rows breaks one condition: landscape, a heat level of 14 instead of
    // 15, and a service that is off. Only the last row meets all three and is announced as 1.
    const struct {
        OrientationType orientation;
        qint64 heat;
        qint64 service;
        int announced;
    } rooms[] = {{OrientationType::landscape, 15, 2, 0},
                 {OrientationType::portrait, 14, 2, 0},
                 {OrientationType::portrait, 15, LMLiveApi::serviceOff, 0},
                 {OrientationType::portrait, 15, 2, 1}};
    global.useLinkMic = true;
    std::size_t count = 0;
    for (const auto& each : rooms) {
        global.orientationType = each.orientation;
        global.roomInfo->anchorAttr->hots->level = each.heat;
        LMLiveApi::shareInstance().serviceStatus = each.service;
        obtainGrant();
        open(false);
        // The count rises with each room, so the check reads the frame of the room just opened and
        // not an earlier one.
        EXPECT_EQ(awaitFrame("lmswitch", ++count).command["status"], each.announced) << count;
        room->closeLiveView();
        test::settleUi();
        ASSERT_TRUE(waitUntil([&] { return !room; }));
        EXPECT_TRUE(global.useLinkMic);
    }
}

TEST_F(CameraRoom, InLandscapeTheWindowAndThePictureTurn) {
    global.orientationType = OrientationType::landscape;
    global.qualityType = QualityType::super;
    goLive();
    EXPECT_EQ(window.orientation(), ui::Orientation::landscape);
    ASSERT_TRUE(waitUntil([&] { return room->session().currentImage() != nullptr; }));
    EXPECT_EQ(room->session().currentImage()->size(), (platform::Size{1280, 720}));
    EXPECT_EQ(room->session().warterMarkView()->frame, (platform::Rect{30, 30, 138, 38}));
    test::keepScreenshot("room-landscape");
    expectBannersAndMenuWhole("room-landscape");
    // A click on the picture beside the menu closes it, which frees the close button for the stop.
    test::clickAt({300, 150});
    EXPECT_TRUE(test::waitUntilGone("翻转"));
    stop();
    click("完成");
    test::settleUi();
    EXPECT_EQ(window.orientation(), ui::Orientation::portrait);
}

TEST_F(CameraRoom, UprightTheGiftBannersAndTheMenuShowWhole) {
    goLive();
    expectBannersAndMenuWhole("room-portrait");
}

TEST_F(CameraRoom, TheCameraControlsKeepToWhatEachCameraCan) {
    goLive();
    JXLiveSession& session = room->session();
    // The zoom ends at 3 after the turn up, and at 1 after a turn back of twice the size.
    test::wheelAt({180, 300}, 40, Qt::ControlModifier);
    EXPECT_EQ(session.zoomScale(), 3);
    test::wheelAt({180, 300}, -80, Qt::ControlModifier);
    EXPECT_EQ(session.zoomScale(), 1);

    click("btn_live_more");
    // The order matters, since each step starts from the camera the last one left. The front
    // camera refuses the flash and can switch its mirror off; after the flip the back camera
    // refuses the mirror and lights the flash; the last flip returns to the front.
    const std::pair<const char*, const char*> steps[] = {
        {"闪光灯", "前置摄像头不支持打开闪光灯"}, {"镜像", "镜像已关闭"},     {"翻转", "切换到后置摄像头"},
        {"镜像", "后置摄像头不支持镜像"},         {"闪光灯", "闪光灯已开启"}, {"翻转", "切换到前置摄像头"}};
    // With time standing still, a toast cannot run out between the click and the check.
    const test::FrozenClock frozen;
    for (const auto& [item, toast] : steps) {
        click(item);
        EXPECT_TRUE(isShowing(toast)) << toast;
    }
    test::keepScreenshot("room-more");
}

TEST_F(CameraRoom, AFilterChangesWhatTheIngestGets) {
    const test::IngestWatcher watcher{ingest.url() + '/' + cameraStreamName};
    // Counts only the pictures that reached the watcher strictly after the given moment.
    const auto picturesSince = [&](test::IngestWatcher::Clock::time_point moment) {
        return std::ranges::count_if(watcher.pictures(), [&](auto picture) { return picture > moment; });
    };
    goLive();
    // The kit sends nothing before a key frame that follows the first sound. Where the picture's first key
    // frame came before it, that is the next one, a whole key-frame interval later.
    ASSERT_TRUE(waitUntil([&] { return !watcher.pictures().empty(); }));
    click("btn_live_beauty");
    click("beautySwitch");
    click("滤镜");
    const auto choose = [&](const char* filter, bool grey) {
        test::advance(2s);
        test::scrollTo(filter, {180, 560});
        click(filter);
        // The session's own picture is polled first, because the filter takes effect there before
        // it can reach the ingest. A missing picture counts as not yet.
        ASSERT_TRUE(waitUntil([&] {
            const platform::PixelBufferPtr picture = room->session().currentImage();
            return picture && isGrey(*picture) == grey;
        })) << filter;
        // From here on the camera's pictures show the filter; enough of them must reach the ingest for every
        // eighth to show it, past those that were still on their way.
        const auto shown = test::IngestWatcher::Clock::now();
        ASSERT_TRUE(waitUntil([&] { return picturesSince(shown) >= picturesPerFilter; })) << filter;
    };
    // A failed assertion inside the lambda leaves only the lambda, so this wrapper is needed to
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE(choose("黑白", true));
    ASSERT_NO_FATAL_FAILURE(choose("原图", false));
    room->stopLive();
    // The recording is filled in only after the publish has ended, so it is waited for before
    // being read.
    ASSERT_TRUE(waitUntil([&] { return !ingest.publishes().back().recording.empty(); }));

    const test::Recording recording(ingest.publishes().back().recording);
    std::string looks;
    // Every eighth picture becomes one letter, g for grey and c for colour, so frame 40 gives the
    // sixth. The 24 pictures awaited per filter allow about three letters each. A result such as
    // "cgggcc" passes, while "cgcgc" fails because the grey must form one unbroken run that ends
    // in colour.
    for (std::size_t frame = 0; frame < recording.video.packets.size(); frame += 8) {
        looks += isGrey(*recording.picture(static_cast<int>(frame))) ? 'g' : 'c';
    }
    EXPECT_THAT(looks, testing::MatchesRegex("c*g+c+"));
}

TEST_F(CameraRoom, TheMenuLeadsToFireworksAdvertsAndTheMuteList) {
    global.adTime = 30;
    global.adType = AdType::splitScreen;
    goLive();
    click("btn_live_more");
    test::scrollTo("开启广告", {180, 620});
    click("开启广告");
    dismissAlert("是否要在客户端开启30秒的视频广告");
    dismissAlert("广告开启成功");
    const auto advert = test::awaitRequest(api.server(), "/anchor/live_user.startAd");
    // The split-screen type is sent as 2 and the length as the 30 set above, the same number the
    // question shows to the host.
    EXPECT_EQ(advert.parameter("adDisplay") + " " + advert.parameter("length"), "2 30");

    // Fireworks depend on the user's level. An unknown level and one that is too low give
    // different alerts, and the menu stays open after each, so the item can be clicked again
    // directly.
    global.user()->slevel.reset();
    click("烟花");
    dismissAlert("获取全站等级状态失败, 请退出再试！");
    global.user()->slevel = KXUserSLevel{.pos = 1};
    click("烟花");
    dismissAlert("您尚未达到白银等级\n无法使用烟花！");

    click("禁言管理");
    test::settleUi();
    test::awaitRequest(api.server(), "/user/block.list/*");
    EXPECT_FALSE(isShowing("翻转"));
}

TEST_F(CameraRoom, ChatEventsBecomeLinesTipsAndAlerts) {
    goLive();
    // Five events arrive, but only two add a tip to the list. A gift with a count of 0 adds no
    // line, whereas the one with 3 is put together from name, count, unit and gift name as
    // "A送给主播3UG".
    room->didRecivedBlockUserNotify({{"blockuid", 1001}, {"blockname", "我自己"}});
    room->didRecivedTimeGift({{"cmdid", "timegiftbro"}, {"cnt", 0}, {"name", "Z"}});
    room->didRecivedErrorCode("60");
    room->didRecivedTimeGift(
        {{"cmdid", "timegiftbro"}, {"cnt", 3}, {"name", "A"}, {"unit", "U"}, {"gname", "G"}});
    room->didRecivedErrorCode("63");
    ASSERT_TRUE(waitForText("昵称中包含敏感词"));
    auto* list = test::find<MPBarrageView>("A送给主播3UG");
    EXPECT_EQ(list->rowCount(), 4) << "the notice, the greeting and two tips";
    click("btn_live_chat_on");
    EXPECT_FALSE(list->isVisible());
    click("btn_live_chat_off");
    EXPECT_TRUE(list->isVisible());

    room->didRecivedFirework({{"cmdid", "usefire"}, {"code", 4}, {"debug", "金币不足"}});
    dismissAlert("金币不足");
    room->didRecivedFirework({{"cmdid", "usefire"}, {"code", "abc"}, {"debug", "未知错误"}});
    dismissAlert("未知错误");
    EXPECT_NE(global.user()->slevel->opp, 2) << "a code that is no number is no success";
    // An answer with no code at all counts as success: it sets the level's field to 2 and raises
    // no alert. Code 4 and the text "abc" above both end in an alert with the server's message.
    room->didRecivedFirework({{"cmdid", "usefire"}});
    EXPECT_EQ(global.user()->slevel->opp, 2);
    // Waits for the second request to this path, not just the first.
    test::awaitRequest(api.server(), "/user/rich.get", 2);
}

}  // namespace
}  // namespace kx
