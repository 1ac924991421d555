#include <QByteArray>
#include <algorithm>
#include <filesystem>
#include <future>

#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"
#include "platform/gl/GlContext.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "tests/app/Classes/Live/Rooms/MixPictures.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/Sandbox.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/IngestWatcher.h"
#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::click;
using test::waitForText;
using test::waitUntil;
using testing::ElementsAre;
using testing::HasSubstr;

using test::cameraStreamName;
constexpr auto channel = "c77";
constexpr auto coHostStream = "2002";

std::filesystem::path folderFor(const std::string& name) {
    const auto folder = test::scratchFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

/// A mix input as top, left, bottom, right.
using Box = std::array<int, 4>;
constexpr Box hostBox{0, 0, 640, 360};
constexpr Box coHostBox{450, 210, 590, 350};

class LinkMic : public test::RoomTest {
protected:
    LinkMic() {
        // The engine ends after its instance, so a short test could exit while it loads the GL driver.
        EXPECT_TRUE(platform::GlContext::create());
        test::applySettings(service.settingsOverlay());
        global.useLinkMic = true;
        global.roomInfo->anchorAttr->hots->level = 15;
        LMLiveApi::shareInstance().serviceStatus = 2;
    }

    void open() {
        obtainGrant();
        room = new MPLiveController(false);
        home->present(room);
        test::settleUi();
    }

    void goLive() {
        // The live's chat log-in sets the switch; only from then on does the room hear the chat server. A
        // live before it set the switch too, and again at its stop, which a test awaits before it goes on.
        const std::size_t switches = chatServer.received("lmswitch").size();
        open();
        awaitFrame("lmswitch", switches + 1);
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
    }

    void stop() {
        click("ic_live_close");
        click("确定");
        ASSERT_TRUE(waitForText("直播时长"));
    }

    void close() {
        click("完成");
        ASSERT_TRUE(waitUntil([&] { return !room; }));
    }

    void send(const json& command) { chatServer.broadcast(standins::demo::roomId, command); }

    void sendInfo(const std::string& appId = "7", const std::string& key = sampleKey()) {
        send({{"cmdid", "lminfo"},
              {"appid", appId},
              {"key", key},
              {"roomid", "77"},
              {"channelid", channel},
              {"streamid", "1001"}});
        ASSERT_TRUE(waitUntil([] { return LMLiveApi::shareInstance().info.has_value(); }));
    }

    void listApplicants(const json& list) {
        send({{"cmdid", "lmlist"}, {"list", list}});
        ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->applyUserNum() == std::ssize(list); }));
    }

    static json applicant(qint64 status = MPLinkUser::applying) {
        return {{"userid", 2002}, {"nickname", "F"}, {"fl", 10}, {"status", status}};
    }

    /// After goLive(): the chat server switches link-mic on, and one viewer applies.
    void openForOneApplicant() {
        awaitFrame("lminfo");
        send({{"cmdid", "lmstatus"}, {"status", 1}});
        ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->linkMicEnabled(); }));
        sendInfo();
        listApplicants(json::array({applicant()}));
    }

    void accept() {
        click(room->linkMicBtn());
        click("接受");
    }

    /// Until the platform gets the framework's mix.
    void awaitMixing(std::size_t count = 1) {
        EXPECT_EQ(awaitFrame("lmevent", count).command["event"], "startlive");
        EXPECT_TRUE(waitUntil([&] { return !room->session().uploading(); }));
        EXPECT_TRUE(waitUntil([&] { return ingest.isLive(cameraStreamName); }));
    }

    /// A co-host whose picture is the four coloured quadrants, in the framework's room.
    std::unique_ptr<standins::ChildProcess> publishCoHost() {
        auto ffmpeg = std::make_unique<standins::ChildProcess>(
            standins::ChildProcess::Options{{"ffmpeg", "-re", "-stream_loop", "-1", "-i",
                                             test::makeClip({.size = {480, 480}, .frameRate = 15}), "-c",
                                             "copy", "-f", "flv", media.url() + '/' + coHostStream}});
        EXPECT_TRUE(waitUntil([&] { return media.isLive(coHostStream); }));
        streams.announce(channel, coHostStream, coHostStream);
        return ffmpeg;
    }

    void announceCoHost(const char* event = "startlive") {
        send({{"cmdid", "lmevent"},
              {"event", event},
              {"streamid", coHostStream},
              {"userid", 2002},
              {"name", "F"}});
    }

    /// The chat's lines that show beside the tile's rows, and whether any of them reaches under the tile.
    struct ChatBesideTile {
        int linesBeside = 0;
        bool isAnyCovered = false;
    };
    [[nodiscard]] ChatBesideTile chatBesideTile() const {
        const MPPreview* tile = room->getViewByStreamId(coHostStream);
        const QRect tileArea(tile->mapTo(tile->window(), QPoint()), tile->size());
        ChatBesideTile chat;
        // Without a meta-object of its own, the cell is found as any widget.
        for (const QWidget* widget : room->findChildren<QWidget*>()) {
            const auto* cell = dynamic_cast<const MPMessageCell*>(widget);
            if (!cell) {
                continue;
            }
            // The bubble, not the row, which spans the list.
            const QRect line(cell->mapTo(cell->window(), cell->bubbleFrame().topLeft()),
                             cell->bubbleFrame().size());
            if (cell->isVisible() && line.top() < tileArea.bottom() && line.bottom() > tileArea.top()) {
                ++chat.linesBeside;
                chat.isAnyCovered = chat.isAnyCovered || line.intersects(tileArea);
            }
        }
        return chat;
    }

    /// The fireworks' badge in the window's coordinates, once a firework's countdown shows on it.
    [[nodiscard]] QRect awaitFireworkBadge() const {
        const MPFireworkTip* badge = nullptr;
        for (const QWidget* widget : room->findChildren<QWidget*>()) {
            badge = badge ? badge : dynamic_cast<const MPFireworkTip*>(widget);
        }
        EXPECT_TRUE(badge && waitUntil([&] { return badge->isVisible(); })) << "no fireworks' badge";
        return badge ? test::frameInWindow(badge) : QRect();
    }

    [[nodiscard]] bool awaitTile(qint64 state) const {
        return waitUntil([&] {
            const MPPreview* tile = room->getViewByStreamId(coHostStream);
            return tile && tile->state() == state;
        });
    }

    /// The inputs of the mix's latest layout.
    std::vector<Box> mixLayout() const {
        const std::size_t count = service.calls("/mix/start").size();
        return count == 0 ? std::vector<Box>() : mixLayoutOf(count - 1);
    }

    /// The inputs of the mix's layout that the service received as the `index`th, counted from 0.
    std::vector<Box> mixLayoutOf(std::size_t index) const {
        const auto calls = service.calls("/mix/start");
        std::vector<Box> boxes;
        if (index >= calls.size()) {
            return boxes;
        }
        for (const json& input : calls[index].body.at("MixInput")) {
            const json& rect = input.at("rect");
            boxes.push_back({rect.at("top"), rect.at("left"), rect.at("bottom"), rect.at("right")});
        }
        return boxes;
    }

    [[nodiscard]] bool awaitMixLayout(const std::vector<Box>& boxes) const {
        const bool came = waitUntil([&] { return mixLayout() == boxes; });
        EXPECT_TRUE(came) << testing::PrintToString(mixLayout());
        return came;
    }

    /// Of the host's own stream, as it enters and leaves the framework's room.
    std::vector<int> streamSubCommands() const {
        std::vector<int> commands;
        for (const auto& call : service.calls("/liveroom/stream")) {
            commands.push_back(call.body.at("push_subcmd"));
        }
        return commands;
    }

    std::vector<qint64> acks() const {
        std::vector<qint64> values;
        for (const auto& frame : chatServer.received("lmresp")) {
            values.push_back(frame.command.at("ack"));
        }
        return values;
    }

    std::vector<std::string> logRecords() {
        std::vector<std::string> records;
        for (const auto& request : logCollector.server().requests()) {
            if (const auto type = request.query.find("etype"); type != request.query.end()) {
                records.push_back(type->second);
            }
        }
        return records;
    }

    static std::string sampleKey() {
        const std::string sign = standins::FrameworkService::sampleAppSign();
        return QByteArray(sign.data(), static_cast<qsizetype>(sign.size())).toBase64().toStdString();
    }

    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = folderFor("media")}};
    standins::StreamService streams{service, media, {}};
    QPointer<MPLiveController> room;
    std::size_t lives = 0;
};

bool hasShownBothPictures(const std::vector<standins::Publish>& publishes) {
    return std::ranges::any_of(publishes, [](const standins::Publish& publish) {
        return publish.name == cameraStreamName && !publish.recording.empty() &&
               showsBothPictures(publish.recording);
    });
}

/// Looks at the live publish's recording so far, away from the main thread, which the room needs meanwhile.
bool awaitBothPicturesLive(const standins::RtmpServer& ingest) {
    std::future<bool> look;
    return waitUntil([&] {
        if (look.valid() && look.wait_for(0s) == std::future_status::ready && look.get()) {
            return true;
        }
        if (const auto publishes = ingest.publishes(); !look.valid() && !publishes.empty()) {
            look = std::async(std::launch::async, [publish = publishes.back(), &ingest] {
                return publish.live && publish.name == cameraStreamName &&
                       showsBothPictures(ingest.draftOf(publish.name));
            });
        }
        return false;
    });
}

TEST_F(LinkMic, ACoHostJoinsTheMixLeavesItAndTheStopUndoesTheRest) {
    goLive();
    EXPECT_EQ(chatServer.received("lmswitch").at(0).command["status"], 1);
    openForOneApplicant();

    // The co-host starts playing before the host's stream is published: the mix must take it in afterwards.
    service.http().script("/anchor/login", {.hold = true});
    accept();
    EXPECT_EQ(awaitFrame("lmresp").command, (json{{"cmdid", "lmresp"}, {"userid", 2002}, {"ack", 1}}));
    EXPECT_TRUE(waitUntil([&] { return !room->session().running(); }));
    EXPECT_EQ(room->session().state(), JXLiveState::connected);
    ASSERT_TRUE(waitUntil([&] { return !service.calls("/liveroom/login").empty(); }));
    EXPECT_EQ(service.calls("/liveroom/login").at(0).body.at("room_id"), channel);
    EXPECT_EQ(service.calls("/liveroom/login").at(0).body.at("role"), 1);
    EXPECT_EQ(awaitFrame("lmignore").command["ignore"], 1);

    const auto coHost = publishCoHost();
    announceCoHost();
    ASSERT_TRUE(awaitTile(MPPreview::statePlaying));
    // The tile lies over the chat list's newest lines, which end beside it while it shows.
    for (int line = 0; line < 3; ++line) {
        send({{"cmdid", "chatmessage"},
              {"fromuid", 3003},
              {"fromname", "G"},
              {"content", "一条足够长的弹幕，长到在平时会伸到连麦窗口的下面去"}});
    }
    ASSERT_TRUE(waitUntil([&] { return chatBesideTile().linesBeside >= 2; }));
    test::settleUi();
    EXPECT_FALSE(chatBesideTile().isAnyCovered);
    ASSERT_TRUE(waitUntil(
        [&] { return console.text().find("onVideoSizeChangedTo, streamID 2002") != std::string::npos; }));
    EXPECT_TRUE(service.calls("/mix/start").empty());
    send({{"cmdid", "lmlist"}, {"list", json::array({applicant(MPLinkUser::linked)})}});
    service.http().heal();
    awaitMixing();
    EXPECT_EQ(chatServer.received("lmignore").at(1).command["ignore"], 0);
    const json event = chatServer.received("lmevent").at(0).command;
    EXPECT_EQ(event["uid"], 1001);
    EXPECT_EQ(event["streamid"], "1001");
    EXPECT_EQ(event["width"], 360);
    EXPECT_EQ(event["height"], 640);
    EXPECT_TRUE(waitUntil([&] { return !logRecords().empty(); }));
    EXPECT_THAT(logRecords(), ElementsAre("vchat_jg_succ"));
    // The first mix is asked for after the publish has been reported.
    ASSERT_TRUE(waitUntil(
        [&] { return !service.calls("/anchor/login").empty() && !service.calls("/mix/start").empty(); }));
    const json publish = service.calls("/anchor/login").at(0).body;
    EXPECT_EQ(publish.at("flag"), 2);
    EXPECT_EQ(publish.at("title"), "直播标题");
    EXPECT_EQ(publish.at("stream_id"), "1001");
    EXPECT_EQ(service.calls("/mix/start").at(0).body.at("MixOutput").at(0).at("mixurl"),
              global.liveModel->fullPushUrl().toStdString());
    EXPECT_EQ(streamSubCommands(), std::vector<int>{2001});
    ASSERT_TRUE(awaitMixLayout({hostBox, coHostBox}));

    // The chat server sends the credentials again after a reconnect; the co-host stays as it is.
    sendInfo("8");
    // The mixer starts again with each layout; this one should reach the ingest with both pictures.
    ASSERT_TRUE(waitUntil([&] {
        const auto publishes = ingest.publishes();
        return publishes.size() >= 2 && publishes.back().live;
    }));
    ASSERT_TRUE(awaitBothPicturesLive(ingest));
    // A firework's countdown of five minutes moves up beside the tile, in its own column, and covers none of
    // it.
    send({{"cmdid", "firebro"},
          {"uid", 3003},
          {"name", "放烟花的G"},
          {"roomid", 77},
          {"bp", 3},
          {"lefttime", 300}});
    const QRect badge = awaitFireworkBadge();
    const QRect tileArea = test::frameInWindow(room->getViewByStreamId(coHostStream));
    EXPECT_FALSE(badge.intersects(tileArea)) << test::describe(badge) << " over " << test::describe(tileArea);
    EXPECT_TRUE(window.rect().contains(badge)) << test::describe(badge);
    EXPECT_LE(badge.bottom(), tileArea.top());
    test::settleUi();
    test::keepScreenshot("linkmic-cohost");
    ASSERT_NE(room->getViewByStreamId(coHostStream), nullptr);
    // Back from the background the mix goes on, and the push kit stays off.
    const std::size_t connections = network.connectionCount();
    leaveAndReturn();
    test::runFor(300ms);
    EXPECT_EQ(network.connectionCount(), connections);
    EXPECT_FALSE(room->session().uploading());

    // The list may lag behind: a second accept before it shows the co-host as linked sets nothing up again.
    listApplicants(json::array({applicant(), {{"userid", 2003}, {"nickname", "G"}, {"status", 0}}}));
    room->allowUser(nullptr, MPLinkUser{.userid = 2003, .nickname = "G"});
    EXPECT_TRUE(waitUntil([&] { return acks().size() == 2; }));
    test::runFor(500ms);
    EXPECT_EQ(service.calls("/liveroom/login").size(), 1u);
    EXPECT_EQ(service.calls("/anchor/login").size(), 1u);
    ASSERT_NE(room->getViewByStreamId(coHostStream), nullptr);

    room->getViewByStreamId(coHostStream)->onPreviewClose();
    click("确定");
    EXPECT_TRUE(waitUntil([&] { return acks().size() == 3; }));
    EXPECT_THAT(acks(), ElementsAre(1, 1, 2));
    EXPECT_TRUE(awaitMixLayout({hostBox}));
    EXPECT_EQ(room->getViewByStreamId(coHostStream), nullptr);
    EXPECT_GT(awaitFireworkBadge().top(), badge.top()) << "the badge back in its place without the tile";

    stop();
    EXPECT_EQ(awaitFrame("lmswitch", 2).command["status"], 0);
    // Each goes out on its own, so they may arrive in any order.
    for (const char* path : {"/liveroom/logout", "/mix/stop", "/anchor/logout"}) {
        EXPECT_TRUE(waitUntil([&] { return !service.calls(path).empty(); })) << path;
    }
    EXPECT_EQ(requestCount("/anchor/live_user.stoplive"), 1);
    EXPECT_TRUE(waitUntil([&] { return streamSubCommands() == std::vector<int>{2001, 2002}; }));
    close();
    EXPECT_TRUE(waitUntil([] { return isCameraFree(); }));
    EXPECT_TRUE(waitUntil([&] { return hasShownBothPictures(ingest.publishes()); }));
}

// The framework's first mix, of the host alone, is still on its way when the room lays out the whole mix. The
// service would take the two in either order, and the whole layout must be what stays.
TEST_F(LinkMic, AFirstMixThatReachesTheServiceLateLeavesTheCoHostInTheMix) {
    goLive();
    openForOneApplicant();
    service.http().script("/anchor/login", {.hold = true});
    constexpr auto firstMixLag = 2000ms;
    service.http().script("/mix/start", {.delay = firstMixLag});
    accept();
    const auto coHost = publishCoHost();
    announceCoHost();
    ASSERT_TRUE(awaitTile(MPPreview::statePlaying));
    send({{"cmdid", "lmlist"}, {"list", json::array({applicant(MPLinkUser::linked)})}});
    service.http().release();
    awaitMixing();
    ASSERT_TRUE(awaitMixLayout({hostBox, coHostBox}));
    EXPECT_EQ(mixLayoutOf(0), std::vector<Box>{hostBox});

    ASSERT_TRUE(awaitBothPicturesLive(ingest));
    test::runFor(firstMixLag);
    const test::Recording live(ingest.draftOf(cameraStreamName));
    const auto latest = live.picture(static_cast<int>(live.video.packets.size()) - 1);
    ASSERT_TRUE(latest);
    EXPECT_TRUE(showsBoth(*latest));
}

// Coming back to the foreground while the framework joins its room leaves it the camera.
TEST_F(LinkMic, ComingBackWhileTheFrameworkJoinsLeavesItTheCamera) {
    goLive();
    sendInfo();
    listApplicants(json::array({applicant()}));
    service.http().script("/liveroom/login", {.hold = true});
    accept();
    ASSERT_TRUE(waitUntil(
        [&] { return !room->session().running() && !service.http().requests("/liveroom/login").empty(); }));
    ASSERT_FALSE(room->isLMReady());

    // The kit has handed the camera over, and the room's login has not been answered yet.
    const std::size_t connections = network.connectionCount();
    leaveAndReturn();
    EXPECT_FALSE(room->session().running());
    EXPECT_EQ(network.connectionCount(), connections);

    service.http().release();
    EXPECT_TRUE(waitUntil([&] { return room->isLMReady(); }));
    EXPECT_FALSE(room->session().running());
}

TEST_F(LinkMic, ARefusedLoginOrAFailedFirstPublishGivesTheCameraBackToTheKit) {
    goLive();
    sendInfo();
    listApplicants(json::array({applicant()}));
    const struct {
        const char* path;
        std::function<bool()> hasFailed;
    } failures[] = {
        {"/liveroom/login",
         [&] { return console.text().find("登录频道失败: c77 err:") != std::string::npos; }},
        {"/anchor/login", [&] { return logRecords() == std::vector<std::string>{"vchat_jg_fail"}; }}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.path);
        // Held until the kit has let go of the camera, then refused.
        service.http().script(failure.path, {.hold = true, .reply = standins::HttpReply{.status = 500}});
        const std::size_t earlier = service.http().requests(failure.path).size();
        accept();
        ASSERT_TRUE(waitUntil([&] {
            return !room->session().running() && service.http().requests(failure.path).size() > earlier;
        }));
        service.http().release();
        ASSERT_TRUE(waitUntil(failure.hasFailed));
        service.http().heal();
        // The kit's link stayed open all along, and its frames flow again.
        EXPECT_TRUE(waitUntil([&] { return room->session().running(); }));
        const auto frozen = room->session().currentImage();
        EXPECT_TRUE(waitUntil([&] { return room->session().currentImage() != frozen; }));
        EXPECT_EQ(room->session().state(), JXLiveState::connected);
        EXPECT_TRUE(room->session().uploading());
        EXPECT_FALSE(room->isLMReady());
    }
    EXPECT_THAT(acks(), ElementsAre(1, 1));
    EXPECT_EQ(chatServer.received("lmevent").at(0).command["event"], "stoplive");
    EXPECT_EQ(ingest.publishes().size(), 1);
}

// A co-host taken in after the push kit has given up brings the framework's mix on air at the grant's
// address: the notice that the live is not on air goes, the header counts the live, and the summary tells its
// length.
TEST_F(LinkMic, AMixThatGoesOutAfterThePushKitGaveUpPutsTheLiveOnAir) {
    network.setRefusing(true);
    const std::size_t switches = chatServer.received("lmswitch").size();
    open();
    awaitFrame("lmswitch", switches + 1);
    ASSERT_TRUE(waitUntil([] {
        test::advance(500ms);
        return test::isShowing("直播没有播出");
    }));
    network.setRefusing(false);
    openForOneApplicant();
    accept();
    awaitMixing();
    test::advance(3s);
    test::settleUi();
    EXPECT_FALSE(test::isShowing("直播没有播出"));
    EXPECT_FALSE(test::isShowing("直播准备中"));
    EXPECT_TRUE(test::isShowing("00:00:0")) << "the header counts from the mix's start";
    test::keepScreenshot("linkmic-after-off-air");
    stop();
    EXPECT_FALSE(test::isShowing("没有连上服务器，直播没有播出"));
    EXPECT_TRUE(test::isShowing("观看人数"));
    close();
}

// The host accepts again while the camera is still on its way back to the kit: it goes on to the framework
// behind the give-back, rather than stay with the kit while the framework publishes without a picture.
TEST_F(LinkMic, AnAcceptRightAfterAGiveBackHandsTheCameraOverAgain) {
    goLive();
    sendInfo();
    listApplicants(json::array({applicant()}));
    service.http().script("/liveroom/login", {.hold = true, .reply = standins::HttpReply{.status = 500}});
    accept();
    ASSERT_TRUE(waitUntil(
        [&] { return !room->session().running() && !service.http().requests("/liveroom/login").empty(); }));
    service.http().release();
    ASSERT_TRUE(
        waitUntil([&] { return console.text().find("登录频道失败: c77 err:") != std::string::npos; }));
    service.http().heal();
    const test::IngestWatcher host{media.url() + "/1001"};
    room->allowUser(nullptr, room->applyLinkView()->userList().at(0));
    awaitMixing();
    EXPECT_THAT(acks(), ElementsAre(1, 1));
    // Long enough for a give-back that had been overtaken to hand the camera to the kit.
    test::runFor(1s);
    EXPECT_FALSE(room->session().running()) << "the kit took the camera back from the framework";
    // On a busy machine the framework's first picture can take more than that second to be filtered and
    // encoded, and a publish stopped before it is recorded as sound alone.
    ASSERT_TRUE(waitUntil([&] { return !host.pictures().empty(); })) << "the host's stream without pictures";
    stop();
    close();
    EXPECT_TRUE(waitUntil([] { return isCameraFree(); }));
    // The host's own stream in the framework's room carried the camera's pictures.
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::any_of(media.publishes(), [](const standins::Publish& publish) {
            return publish.name == "1001" && !publish.recording.empty();
        });
    }));
    for (const standins::Publish& publish : media.publishes()) {
        if (publish.name == "1001") {
            EXPECT_TRUE(test::Recording(publish.recording).picture(0)) << "a picture of the host";
        }
    }
}

TEST_F(LinkMic, ACoHostWhoLeftBeforeTheLoginIsNeitherPlayedNorMixed) {
    goLive();
    sendInfo();
    listApplicants(json::array({applicant()}));
    service.http().script("/liveroom/login", {.hold = true});
    accept();
    ASSERT_TRUE(waitUntil([&] { return !service.calls("/liveroom/login").empty(); }));
    announceCoHost();
    announceCoHost("stoplive");
    test::settle();
    service.http().heal();
    awaitMixing();
    test::runFor(1s);
    EXPECT_EQ(room->getViewByStreamId(coHostStream), nullptr);
    EXPECT_TRUE(service.calls("/hb/get").empty() ||
                service.calls("/hb/get").back().text.find(coHostStream) == std::string::npos);
    EXPECT_TRUE(awaitMixLayout({hostBox}));

    // A stream list adds the streams that it names and removes the others.
    send({{"cmdid", "lmstmlist"},
          {"list", json::array({{{"streamid", 3003}, {"userid", 3003}, {"name", "G"}}})}});
    ASSERT_TRUE(waitUntil([&] { return room->getViewByStreamId("3003") != nullptr; }));
    EXPECT_TRUE(awaitMixLayout({hostBox, coHostBox}));
    send({{"cmdid", "lmstmlist"}});
    EXPECT_TRUE(waitUntil([&] { return room->getViewByStreamId("3003") == nullptr; }));
    EXPECT_TRUE(awaitMixLayout({hostBox}));
}

// A chat server that names thousands of co-hosts: the mix's layout has one box for a co-host, which the first
// takes, and a play state or a picture size that leaves the layout as it was sends no mix.
TEST_F(LinkMic, AListOfThousandsOfCoHostsGetsOneTileAndTheMixChangesOncePerChange) {
    goLive();
    sendInfo();
    listApplicants(json::array({applicant()}));
    accept();
    awaitMixing();
    ASSERT_TRUE(awaitMixLayout({hostBox}));
    const auto mixesNaming = [&](const char* streamId) {
        return std::ranges::count_if(service.calls("/mix/start"), [&](const standins::ServiceCall& call) {
            return call.body.at("MixInput").dump().find(streamId) != std::string::npos;
        });
    };
    const auto lines = [&](const std::string& text) {
        const std::string log = console.text();
        long count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    };

    const auto coHost = publishCoHost();
    json list = json::array({{{"streamid", coHostStream}, {"userid", 2002}, {"name", "F"}}});
    for (int id = 3000; id < 5000; ++id) {
        list.push_back({{"streamid", std::to_string(id)}, {"userid", id}, {"name", "G"}});
    }
    send({{"cmdid", "lmstmlist"}, {"list", list}});
    ASSERT_TRUE(awaitTile(MPPreview::statePlaying));
    ASSERT_TRUE(waitUntil(
        [&] { return console.text().find("onVideoSizeChangedTo, streamID 2002") != std::string::npos; }));
    EXPECT_EQ(LMLiveApi::shareInstance().viewMaps().size(), 1u);
    EXPECT_EQ(LMLiveApi::shareInstance().streamInfo().size(), 1u);
    EXPECT_TRUE(awaitMixLayout({hostBox, coHostBox}));
    send({{"cmdid", "lmstmlist"}, {"list", list}});
    ASSERT_TRUE(
        waitUntil([&] { return lines("连麦流列表有 2001 条, 连麦窗口只容 1 位, 舍去其余 2000 条") == 2; }));

    // The next co-host announced takes the box; the mix that names it is the first since the list's own.
    announceCoHost();
    send({{"cmdid", "lmevent"},
          {"event", "startlive"},
          {"streamid", "3003"},
          {"userid", 3003},
          {"name", "G"}});
    ASSERT_TRUE(waitUntil([&] { return mixesNaming("3003") > 0; }));
    EXPECT_EQ(mixesNaming(coHostStream), 1);
    EXPECT_EQ(room->getViewByStreamId(coHostStream), nullptr);
    EXPECT_NE(room->getViewByStreamId("3003"), nullptr);
    EXPECT_EQ(lines("连麦窗口只容 1 位连麦者, 3003 换下 2002"), 1);
    EXPECT_EQ(LMLiveApi::shareInstance().viewMaps().size(), 1u);
}

// The framework plays a local file for a stream id that names one; the chat server's ids never reach it so.
TEST_F(LinkMic, TakesFromTheChatServerOnlyIdsOfItsOwnForm) {
    goLive();
    sendInfo();
    const std::string file = "file://" + test::makeClip({.size = {480, 480}, .frameRate = 15}).string();
    const auto refusals = [&] {
        const std::string text = console.text();
        long count = 0;
        for (auto at = text.find("不予"); at != std::string::npos; at = text.find("不予", at + 1)) {
            ++count;
        }
        return count;
    };
    send({{"cmdid", "lminfo"},
          {"appid", "7"},
          {"key", sampleKey()},
          {"channelid", channel},
          {"streamid", file}});
    send({{"cmdid", "lminfo"},
          {"appid", "7"},
          {"key", sampleKey()},
          {"channelid", "../c77"},
          {"streamid", "1001"}});
    ASSERT_TRUE(waitUntil([&] { return refusals() == 2; }));
    EXPECT_EQ(LMLiveApi::shareInstance().info->streamid, "1001");
    EXPECT_EQ(LMLiveApi::shareInstance().info->channelid, channel);

    listApplicants(json::array({applicant()}));
    accept();
    awaitMixing();
    for (const std::string& id : {file, std::string("2002/../1001"), std::string(" 2002")}) {
        send({{"cmdid", "lmevent"},
              {"event", "startlive"},
              {"streamid", id},
              {"userid", 2002},
              {"name", "F"}});
    }
    send({{"cmdid", "lmstmlist"}, {"list", json::array({{{"streamid", file}, {"userid", 2002}}})}});
    ASSERT_TRUE(waitUntil([&] { return refusals() == 6; }));
    EXPECT_THAT(console.text(), HasSubstr("连麦流名不可用, 不予播放: " + file + "\n"));
    test::runFor(1s);
    EXPECT_TRUE(LMLiveApi::shareInstance().viewMaps().empty());
    EXPECT_TRUE(LMLiveApi::shareInstance().streamInfo().empty());
    EXPECT_TRUE(awaitMixLayout({hostBox}));
}

TEST_F(LinkMic, TheButtonAndTheAcceptKeepToTheirRules) {
    global.roomInfo->anchorAttr->hots->level = 14;
    goLive();
    EXPECT_FALSE(room->linkMicBtn()->isVisible());
    send({{"cmdid", "lmstatus"}, {"status", 1}});
    ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->linkMicEnabled(); }));
    EXPECT_FALSE(room->linkMicBtn()->isVisible());
    room->stopLive();
    test::settleUi();
    room->closeLiveView();
    ASSERT_TRUE(waitUntil([&] { return !room; }));
    EXPECT_EQ(awaitFrame("lmswitch", 2).command["status"], 0) << "the stop closed the switch";

    global.roomInfo->anchorAttr->hots->level = 15;
    // Unusable credentials fall back to the identity of the settings, which here is the service's own.
    platform::settings().set("framework.linkMic.fallbackAppId", std::int64_t{7});
    platform::settings().set("framework.linkMic.fallbackAppSign", sampleKey());
    goLive();
    EXPECT_TRUE(room->linkMicBtn()->isVisible());
    listApplicants(json::array({applicant()}));
    accept();
    test::runFor(500ms);
    EXPECT_TRUE(chatServer.received("lmresp").empty());
    EXPECT_TRUE(room->session().running());
    EXPECT_TRUE(room->session().uploading());

    send({{"cmdid", "lmreq"}, {"reason", "我想连麦"}});
    EXPECT_TRUE(waitForText("我想连麦"));
    EXPECT_EQ(room->applyLinkView()->userList().size(), 1);
    listApplicants(json::array({applicant(MPLinkUser::linked),
                                {{"userid", 3003}, {"nickname", "G"}, {"status", MPLinkUser::applying}}}));
    sendInfo("0", "");
    room->allowUser(nullptr, room->applyLinkView()->userList().at(1));
    EXPECT_TRUE(waitForText("同时只能和一个粉丝连麦"));
    test::runFor(300ms);
    EXPECT_TRUE(chatServer.received("lmresp").empty());

    listApplicants(json::array({applicant()}));
    accept();
    awaitMixing();
    ASSERT_NE(LMLiveApi::shareInstance().keluLiveApi(), nullptr);
}

TEST_F(LinkMic, ASecondLiveInTheSameProcessTakesACoHostToo) {
    for (const char* appId : {"7", "8"}) {
        SCOPED_TRACE(appId);
        goLive();
        sendInfo(appId);  // Only the first credentials make the framework's object.
        listApplicants(json::array({applicant()}));
        accept();
        awaitMixing(++lives);
        ASSERT_TRUE(awaitMixLayout({hostBox}));
        const auto coHost = publishCoHost();
        announceCoHost();
        EXPECT_TRUE(awaitTile(MPPreview::statePlaying));
        EXPECT_TRUE(awaitMixLayout({hostBox, coHostBox}));
        if (lives == 2) {  // Disconnected from the list, else the stop takes the co-host out.
            room->kickUser(nullptr, {.userid = 2002, .status = MPLinkUser::linked});
            EXPECT_EQ(room->getViewByStreamId(coHostStream), nullptr);
            EXPECT_TRUE(awaitMixLayout({hostBox}));
            EXPECT_EQ(awaitFrame("lmresp", 3).command["ack"], 2);
        }
        stop();
        EXPECT_EQ(awaitFrame("lmswitch", 2 * lives).command["status"], 0);
        EXPECT_TRUE(waitUntil([&] { return service.calls("/liveroom/logout").size() == lives; }));
        EXPECT_EQ(room->getViewByStreamId(coHostStream), nullptr);
        close();
        EXPECT_TRUE(waitUntil([] { return isCameraFree(); }));
    }
}

}  // namespace
}  // namespace kx
