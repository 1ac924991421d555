/*
 * Works the panels laid over a live room by clicking their visible texts, then checks what shows,
 * what the chat server receives and which delegate calls arrive. The fixture opens the mute list
 * and the firework panel in popups over the room, after joining the chat where the panel needs it,
 * while the other tests build their views themselves. One recording delegate serves the header,
 * the summary and the more menu, so a test can compare the order of calls across them.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/Overlays/Fans/MPFansRankView.h"
#include "app/Classes/Live/Overlays/Firework/KXUseFireController.h"
#include "app/Classes/Live/Overlays/Mute/KXBlockUserView.h"
#include "app/Classes/Live/Overlays/Room/MPLiveDetailView.h"
#include "app/Classes/Live/Overlays/Room/MPLiveMoreView.h"
#include "app/Common/Extension/Date.h"
#include "app/Datas/KXGlobalObject.h"
#include "tests/support/chat/room/OverlayTest.h"
#include "ui/lists/ListView.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/overlays/Popup.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ElementsAre;

struct Host : QObject, kx::MPUserHeaderViewDelegate, kx::MPLiveDetailDelegate, kx::MPLiveMoreViewDelegate {
    void confirmStopLive() override { calls << "stop"; }
    void closeLiveView() override { calls << "close"; }
    // Logged as the number behind the enum, so the expected "1" and "4" depend on the order of
    // LiveMoreItem.
    void liveMoreItemSelected(kx::MPLiveMoreItemCell*, kx::LiveMoreItem index) override {
        calls << QString::number(static_cast<int>(index));
    }

    QStringList calls;
};

class Panels : public test::OverlayTest {
protected:
    // The mutes are on the server before the list is built, so its first page already finds them.
    // Uids and names count from 1, which lets a test address a row by its text, such as 观众1.
    kx::KXBlockUserView* openMuteList(int muted) {
        joinChat();
        for (int index = 1; index <= muted; ++index) {
            chatServer.mute({.roomId = standins::demo::roomId}, std::to_string(index),
                            "观众" + std::to_string(index), 2, "刷屏广告", "192.0.2.9");
        }
        auto* list = new kx::KXBlockUserView({0, 387, 375, 280});
        (new ui::Popup(room, list, {}, ui::Popup::Placement::bottom))->present();
        return list;
    }
    void openFireworks() { (new ui::Popup(room, new kx::KXUseFireController, {}))->present(); }

    Host host;
    // Refers to the shared user itself, so gold or level set here reaches the panels. It is bound
    // while the fixture is built, so a user must exist by then.
    kx::KXUser& user = *kx::KXGlobalObject::sharedKXGlobalObject().user();
};

TEST_F(Panels, TheMuteListGrowsPageByPageAndStartsOverOnARefresh) {
    const kx::KXBlockUserView* list = openMuteList(25);
    auto* table = test::find<ui::ListView>("观众1");
    test::keepScreenshot("mute-list");
    const auto hasRows = [&](std::size_t rows) {
        return test::waitUntil([&] { return list->blockUserList().size() == rows; });
    };
    ASSERT_TRUE(hasRows(10));

    // Refuses just the next page. The retry must fetch that same page: had the refusal moved the
    // list on, the last five rows would follow and make 15 instead of 20.
    test::answerOnce(api.server(), "/user/block.list/*", R"({"code":1,"message":"忙"})");
    table->scrollToEnd();
    test::click(table->loadMoreFooter());
    for (const std::size_t rows : {20, 25}) {
        // The footer must have finished the load before, in the first pass the refused one, before
        // it is clicked again.
        ASSERT_TRUE(test::waitUntil(
            [&] { return table->loadMoreFooter()->state() == ui::LoadMoreFooter::State::idle; }));
        table->scrollToEnd();
        test::click(table->loadMoreFooter());
        ASSERT_TRUE(hasRows(rows));
    }
    EXPECT_TRUE(list->isAllLoad());
    EXPECT_TRUE(table->loadMoreFooter()->isHidden());

    // Back to the top, since the drag needs the first row in view and pulls down from there to
    // refresh.
    table->scrollToRow({0, 0});
    test::drag("观众1", {0, 200});
    ASSERT_TRUE(hasRows(10));
    EXPECT_FALSE(table->loadMoreFooter()->isHidden());
}

TEST_F(Panels, AMuteIsLiftedOnlyWhenTheCommandGoesOut) {
    const kx::KXBlockUserView* list = openMuteList(2);
    test::click("解禁");
    // Lifting goes out as the same command with action 0, carrying the name, address and message
    // of the mute.
    EXPECT_EQ(awaitFrame("blockuser").command, json({{"cmdid", "blockuser"},
                                                     {"type", 2},
                                                     {"action", 0},
                                                     {"uid", "1"},
                                                     {"ip", "192.0.2.9"},
                                                     {"name", "观众1"},
                                                     {"msg", "刷屏广告"}}));
    EXPECT_TRUE(test::waitForText("观众1被小鹿主播解除禁言"));
    EXPECT_EQ(list->blockUserList().size(), 1U);
    // With the socket closed the command cannot go out, so the row has to stay.
    client.closeSocket();
    test::click("解禁");
    EXPECT_EQ(list->blockUserList().size(), 1U);

    window.orientationWillChange.notify(ui::Orientation::landscape);
    EXPECT_TRUE(test::waitUntilGone("禁言管理"));
}

TEST_F(Panels, AFireworkNeedsTheLevelTheGoldAndAConfirmation) {
    joinChat();
    // Enough for the firework at 5000, too little for the platinum one.
    user.rich->gold->count = 6000;
    openFireworks();
    test::click("白银烟花");
    test::click("钻石烟花");
    // Neither click leaves a choice standing, or this would not ask for one.
    test::click("确定");
    EXPECT_TRUE(test::waitForText("请选择您要燃放的烟花"));
    test::advance(2s);
    test::click("白金烟花");
    test::click("确定");
    EXPECT_TRUE(test::waitForText("金币不足"));
    test::advance(2s);

    test::click("黄金烟花");
    test::keepScreenshot("fireworks");
    test::click("确定");
    EXPECT_TRUE(test::waitForText("您确认要花费5000金币, 在当前房间燃放黄金烟花"));
    // Cancelling keeps the choice, so the next click asks again. The single usefire at the end
    // shows that the cancelled round sent nothing.
    test::click("取消");
    test::click("确定");
    EXPECT_TRUE(test::waitForText("确认信息"));
    test::click("确定");
    EXPECT_TRUE(test::waitForText("299s"));
    EXPECT_TRUE(test::waitUntilGone("金币: 6000"));
    EXPECT_EQ(chatServer.received("usefire").size(), 1U);
}

TEST_F(Panels, ThePrivilegeFireworkIsLitAtTheUsersOwnTier) {
    joinChat();
    user.slevel->pos = 9;
    openFireworks();
    test::click("神/创世神烟花");
    test::click("确定");
    EXPECT_TRUE(test::waitForText("确认信息"));
    test::click("确定");
    EXPECT_EQ(awaitFrame("usefire").command["bp"], 9);
}

TEST_F(Panels, TheMoreMenuStaysOpenAfterAChoiceAndServesAgain) {
    auto* menu = new kx::MPLiveMoreView({0, 567, 375, 100}, room);
    menu->delegate = &host;
    // The second pass puts the same menu into a new popup, so the menu must outlive the first one.
    for (const char* item : {"闪光灯", "禁言管理"}) {
        auto* popup = new ui::Popup(room, menu, {}, ui::Popup::Placement::bottom);
        menu->initPop();
        popup->present();
        test::click(item);
        EXPECT_TRUE(test::isShowing("翻转"));
        test::keepScreenshot("more");
        // A point above the menu, which starts at y 567, closes the popup.
        test::clickAt({100, 200});
        EXPECT_TRUE(test::waitUntilGone("翻转"));
    }
    EXPECT_THAT(host.calls, ElementsAre("1", "4"));
}

TEST_F(Panels, TheHeaderRunsItsClockWhileLiveAndTheSummaryEndsIt) {
    room->header->delegate = &host;
    EXPECT_TRUE(test::isShowing("直播准备中"));
    // The start lies 3600 seconds back; 125 more make 3725, shown as 01:02:05.
    room->header->setMPLiveInfo({.nickname = "小鹿",
                                 .online = "10000",
                                 .liveTime = static_cast<double>(kx::date::now().toSecsSinceEpoch() - 3600)});
    room->header->startLiveTimer();
    test::advance(125s);
    EXPECT_TRUE(test::isShowing("01:02:05") && test::isShowing("1.0万"));
    room->header->setMPLiveState(kx::MPUserHeaderView::LiveState::ended);
    test::advance(2s);
    EXPECT_TRUE(test::isShowing("直播已结束"));
    test::click("ic_live_close");

    auto* summary = new kx::MPLiveDetailView(room, room->rect());
    summary->delegate = &host;
    // 360059 seconds are 100 hours and 59 seconds, so the hours must run past two digits.
    summary->setLiveDetail(360'059, 12345, "暂无记录");
    for (const char* text : {"直播时长 : 100:00:59", "12345", "暂无记录"}) {
        EXPECT_TRUE(test::waitForText(text)) << text;
    }
    test::click("完成");
    test::keepScreenshot("summary");
    EXPECT_THAT(host.calls, ElementsAre("stop", "close"));
}

TEST_F(Panels, TheFansRankingNumbersItsFirstThree) {
    auto* ranking = new kx::MPFansRankView(room, {0, 400, 375, 267}, "鹿角");
    std::vector<kx::KXFansInfo> fans;
    for (const char* level : {"12", "7", "6", "3"}) {
        fans.push_back({.score = QString(level) + "00", .nickname = "观众", .level = level});
    }
    ranking->setFans(fans);
    EXPECT_TRUE(test::waitForText("300亲密度"));
    // Four fans are listed, yet the numbers stop at 03.
    EXPECT_EQ(test::findAll("03").size(), 1);
    EXPECT_TRUE(test::findAll("04").isEmpty());
    EXPECT_EQ(test::find("ic_medal_03.png")->x(), 10);
    test::keepScreenshot("fans");
}

}  // namespace
