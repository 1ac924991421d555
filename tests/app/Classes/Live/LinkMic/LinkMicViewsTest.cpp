/*
 * Checks the host's link-mic views in a window: the button with its count, the sheet that lists
 * applicants, and the tile that shows a co-host. Tests click the controls and read back texts,
 * picture names and geometry. What the views tell the room lands in a delegate that writes it
 * down, and what the switch tells the chat server is read from the frames that arrive there. The
 * switch's setting lives in a shared object that outlasts a test, so the fixture resets it each
 * time. openList() makes the sheet once and shows the same one again later.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/LinkMic/MPApplyLinkView.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Datas/KXGlobalObject.h"
#include "tests/support/chat/ChatTest.h"
#include "tests/support/ui/Contrast.h"
#include "tests/support/ui/Driver.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/controls/RichLabel.h"
#include "ui/controls/Switch.h"
#include "ui/lists/ListView.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Window.h"
#include "ui/pictures/Pictures.h"

namespace {

using kx::MPLinkUser;
using nlohmann::json;

// Plays the camera room for both kinds of view. Each callback becomes a line of text in one list,
// so a test can check the calls, their arguments and their order at once.
struct Room : QObject, kx::MPApplyLinkViewDelegate, kx::MPPreviewDelegate {
    void ignoreUser(kx::MPApplyUserCell*, const MPLinkUser& user) override {
        calls << "ignore " + user.nickname;
    }
    void allowUser(kx::MPApplyUserCell*, const MPLinkUser& user) override {
        calls << "allow " + user.nickname;
    }
    void kickUser(kx::MPApplyUserCell*, const MPLinkUser& user) override { calls << "kick " + user.nickname; }
    void linkMicSwitchDidChange(bool on) override { calls << (on ? "switch on" : "switch off"); }
    void onPreviewClose(const QJsonObject& viewInfo) override {
        calls << "close " + viewInfo["streamid"].toString();
    }

    QStringList calls;
};

// One row for each case: a host with a medal who applies, a linked user, an applicant with neither
// rank nor fans level, and a user whose status of 2 gets no buttons. The last one's permission of
// 5 is a rank that has no badge.
std::vector<MPLinkUser> applicants() {
    return {{.userid = 11, .nickname = "小鹿", .permission = 30, .fl = 7, .status = MPLinkUser::applying},
            {.userid = 12, .nickname = "星河", .permission = 10, .fl = 3, .status = MPLinkUser::linked},
            {.userid = 13, .nickname = "路人甲", .permission = 0, .fl = 0, .status = MPLinkUser::applying},
            {.userid = 14, .nickname = "离开的人", .permission = 5, .fl = 12, .status = 2}};
}

/// The widgets of that kind within `parent`, in the order of their making. (Our widgets declare no Qt meta
/// objects, so findChildren() cannot tell them apart.)
template <typename T>
QList<T*> all(const QWidget* parent, Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
    QList<T*> found;
    for (QWidget* widget : parent->findChildren<QWidget*>(QString(), options)) {
        if (auto* typed = dynamic_cast<T*>(widget)) {
            found << typed;
        }
    }
    return found;
}

/// The buttons and the linked icon that a row shows, as "忽略 接受 断开 linked".
QString rowControls(QWidget* cell) {
    // isVisibleTo() asks whether a control would show if the row did, so the answer does not
    // depend on the sheet being open.
    QStringList shown;
    for (auto* button : all<ui::Button>(cell, Qt::FindDirectChildrenOnly)) {
        if (button->isVisibleTo(cell)) {
            shown << button->title();
        }
    }
    for (auto* icon : all<ui::ImageView>(cell, Qt::FindDirectChildrenOnly)) {
        if (icon->accessibleDescription() == "ic_on_linkmic" && icon->isVisibleTo(cell)) {
            shown << "linked";
        }
    }
    return shown.join(' ');
}

class LinkMicViews : public test::ChatTest {
protected:
    LinkMicViews() {
        room->setGradient({ui::rgb(0x5B86B5), ui::rgb(0xC79A7B), ui::rgb(0x3C5A48)});
        window.show();
        window.setRootPage(room);
        test::settleUi();
        // The object is shared by the whole process, so a test that turned link-mic on would
        // otherwise change the next one.
        global.useLinkMic = false;
    }

    /// As the camera room opens it: with the room as its parent, in a sheet at the bottom.
    kx::MPApplyLinkView* openList(std::vector<MPLinkUser> users = {}) {
        // A second call shows the same list again with new users, in a new popup. A test that
        // wants a fresh list must delete this one and set the pointer to null.
        if (!list) {
            list = new kx::MPApplyLinkView({0, room->height() - kx::MPApplyLinkView::sheetHeight,
                                            room->width(), kx::MPApplyLinkView::sheetHeight},
                                           room);
            list->delegate = &host;
        }
        list->updateLinkMicList(std::move(users));
        auto* popup = new ui::Popup(room, list, list->size(), ui::Popup::Placement::bottom);
        list->initPop();
        popup->present();
        test::settleUi();
        return list;
    }
    // These look within `list`, so openList() must have run. value(0) gives null, not a failed
    // assertion, if there is no such widget.
    ui::Switch* linkMicSwitch() const { return all<ui::Switch>(list).value(0); }
    ui::ListView* table() const { return all<ui::ListView>(list).value(0); }
    QWidget* row(int index) const { return table()->cellAt({0, index}); }
    // A sheet on its way out is still visible, so its popup is asked as well.
    bool listIsOpen() const { return list->isVisible() && !ui::Popup::of(list)->isDismissing(); }

    test::FrozenClock clock;
    ui::Window window;
    ui::Page* room = new ui::Page;
    kx::KXGlobalObject& global = kx::KXGlobalObject::sharedKXGlobalObject();
    Room host;
    kx::MPApplyLinkView* list = nullptr;
};

TEST_F(LinkMicViews, TheButtonCountsTheApplicantsAndShowsWhetherLinkMicIsOn) {
    auto* button = new kx::MPLinkMicBtn(room);
    button->move(280, 600);
    button->show();
    // One button goes through all the cases in turn, and they build on each other: 0 hides the
    // badge and writes "0", whereas -3 hides it and leaves the "1" of the case before. The number
    // itself is kept as given, even below zero.
    const struct {
        qint64 count;
        bool shown;
        QString text;
    } cases[] = {{0, false, "0"}, {1, true, "1"}, {-3, false, "1"}, {123, true, "123"}, {8, true, "8"}};
    for (const auto& c : cases) {
        button->setApplyUserNum(c.count);
        EXPECT_EQ(button->applyUserNum(), c.count);
        EXPECT_EQ(button->applyUserLabel()->isVisible(), c.shown) << c.count;
        EXPECT_EQ(button->applyUserLabel()->text(), c.text) << c.count;
    }
    // The badge lies wholly within the button, over its top right corner.
    const QRect badge = button->applyUserLabel()->geometry();
    // Measured with the last case's single digit, 8.
    EXPECT_EQ(badge.size(), QSize(16, 16));
    EXPECT_TRUE(button->rect().contains(badge));
    EXPECT_GT(badge.center().x(), button->width() / 2);
    EXPECT_LT(badge.center().y(), button->height() / 2);

    // The accessible description carries the name of the picture, which tells the two looks apart
    // without comparing pixels.
    EXPECT_EQ(button->accessibleDescription(), "ic_linkmic_normal");
    test::keepScreenshot("linkmic-button-off", test::screenshot().copy(260, 580, 80, 60));
    button->setLinkMicEnabled(true);
    button->setApplyUserNum(123);
    EXPECT_TRUE(button->linkMicEnabled());
    EXPECT_EQ(button->accessibleDescription(), "ic_linkmic_on_normal");
    test::keepScreenshot("linkmic-button-on", test::screenshot().copy(260, 580, 80, 60));
}

TEST_F(LinkMicViews, ARowShowsTheButtonsOfItsStatus) {
    global.useLinkMic = true;
    openList(applicants());
    test::keepScreenshot("linkmic-list");
    EXPECT_EQ(rowControls(row(0)), "忽略 接受");
    EXPECT_EQ(rowControls(row(1)), "断开 linked");
    EXPECT_EQ(rowControls(row(2)), "忽略 接受");
    EXPECT_EQ(rowControls(row(3)), "");
    // Applicants do not count: of the four, 星河 alone is linked.
    EXPECT_EQ(list->currentLinkMicNum(), 1);
    // Nothing in a row overlaps anything else in it.
    for (int index = 0; index < 4; ++index) {
        QList<QRect> taken;
        for (auto* child : all<QWidget>(row(index), Qt::FindDirectChildrenOnly)) {
            // Widgets without width take no room, so they are left out. Each child is held against
            // those before it, which covers every pair once.
            if (child->isVisibleTo(row(index)) && child->width() > 0) {
                for (const QRect& other : taken) {
                    EXPECT_FALSE(other.intersects(child->geometry())) << index;
                }
                taken << child->geometry();
            }
        }
    }
}

TEST_F(LinkMicViews, TheNameLineHasTheRankBadgeTheMedalAndTheName) {
    global.useLinkMic = true;
    loadOwnRoom();
    openList(applicants());
    const auto line = [&](int index) { return all<ui::RichLabel>(row(index)).value(0); };

    // Host, fans level 7: badge, space, medal, space, name.
    const auto& runs = line(0)->text().runs();
    // An assertion rather than an expectation, since the lines below index into the runs.
    ASSERT_EQ(runs.size(), 5U);
    // At most 43 x 18, and no wider than the badge.
    EXPECT_EQ(runs[0].widgetSize,
              ui::pointSize(ui::picture("ic_anchor")).scaled(43, 18, Qt::KeepAspectRatio));
    EXPECT_EQ(runs[1].text, " ");
    EXPECT_EQ(runs[2].widgetSize, QSize(42, 18));
    EXPECT_EQ(runs[3].text, " ");
    EXPECT_EQ(runs[4].text, "小鹿");
    EXPECT_TRUE(runs[4].font.bold());
    EXPECT_EQ(runs[4].font.pointSize(), ui::font(12).pointSize());
    EXPECT_EQ(runs[4].color, QColor(34, 34, 34));
    QStringList pictures;
    for (auto* picture : all<ui::ImageView>(line(0))) {
        pictures << picture->accessibleDescription();
    }
    // Permission 30 brings the host's badge, and level 7 is padded to two digits in the medal's
    // name.
    EXPECT_EQ(pictures, QStringList({"ic_anchor.png", "ic_medal_07.png"}));
    const auto title = [&](int index) { return all<ui::Label>(line(index)).value(0); };
    ASSERT_TRUE(title(0));
    EXPECT_EQ(title(0)->text(), kx::MPUserTool::getFansTitle());
    EXPECT_EQ(title(0)->textColor(), QColor(Qt::white));
    ASSERT_TRUE(title(1));
    // The medal's title changes colour with the level: white on 小鹿's 7, grey on 星河's 3.
    EXPECT_EQ(title(1)->textColor(), QColor(102, 102, 102));

    // No rank and no fans level: the name alone. A rank without a badge still leaves its space.
    ASSERT_EQ(line(2)->text().runs().size(), 1U);
    EXPECT_EQ(line(2)->text().plainText(), "路人甲");
    // Permission 5 yields no badge, yet the line begins with the space that would follow one; the
    // medal of level 12 comes next.
    EXPECT_EQ(line(3)->text().runs()[0].text, " ");
    EXPECT_EQ(line(3)->text().runs()[1].widgetSize, QSize(42, 18));

    // However long the name, the line keeps to one row of 200 points.
    list->updateLinkMicList({{.userid = 1, .nickname = QString(40, u'长'), .permission = 40, .fl = 30}});
    // Forty characters within 200 points would leave 5 points each, so the name cannot be shown
    // whole at this size.
    test::settleUi();
    EXPECT_LE(line(0)->width(), 200);
    EXPECT_EQ(line(0)->height(), 40);
    EXPECT_EQ(all<ui::Button>(row(0)).value(0)->title(), "忽略");
    // The line must end before 忽略, the first button of the row, begins.
    EXPECT_LT(line(0)->geometry().right(), all<ui::Button>(row(0)).value(0)->x());

    // A line break in a name from the chat server does not open a second row.
    const int oneRow = line(0)->sizeHint().height();
    // Same permission and level as the name before, so the height can differ only through the line
    // breaks.
    list->updateLinkMicList({{.userid = 2, .nickname = "上一行\n下一行\r\n", .permission = 40, .fl = 30}});
    test::settleUi();
    // The height that the text asks for is compared, because the label's own height of 40 would
    // not give a second row away.
    EXPECT_EQ(line(0)->sizeHint().height(), oneRow);
    // Each break becomes one space, and "\r\n" counts as a single break: the name ends in one
    // space, not two.
    EXPECT_EQ(line(0)->text().runs().back().text, "上一行 下一行 ");
}

TEST_F(LinkMicViews, AnEmptyListSaysWhatTheSwitchAllows) {
    openList();
    EXPECT_FALSE(linkMicSwitch()->isOn());
    EXPECT_TRUE(test::isShowing("未开启连麦功能"));
    EXPECT_TRUE(test::isShowing("ic_apply_linkmic"));
    EXPECT_TRUE(test::isShowing("开启连麦后可以和用户视频互动"));
    EXPECT_TRUE(test::isShowing("粉丝等级达到10级可以申请连麦"));
    test::keepScreenshot("linkmic-empty-off");

    // A tap above the sheet closes it.
    test::clickAt({187, 200});
    // The old sheet has to be gone before its list is deleted below.
    ASSERT_TRUE(test::waitUntilGone("未开启连麦功能"));
    global.useLinkMic = true;
    // Made anew, so that the switch takes its position from the setting just changed. Without the
    // null, openList() would use the deleted list.
    delete list;
    list = nullptr;
    openList();
    EXPECT_TRUE(linkMicSwitch()->isOn());
    EXPECT_TRUE(test::isShowing("已开启连麦功能"));
    EXPECT_TRUE(test::isShowing("ic_no_apply_linkmic"));
    EXPECT_TRUE(test::isShowing("暂无请求，召唤粉丝参与"));
    EXPECT_TRUE(test::isShowing("粉丝等级达到10级可以申请连麦"));
    // The hint of the off state must not linger beside that of the on state.
    EXPECT_FALSE(test::isShowing("开启连麦后可以和用户视频互动"));
    test::keepScreenshot("linkmic-empty-on");

    // Rows take the empty state's place, and it comes back with the last of them.
    list->updateLinkMicList(applicants());
    test::settleUi();
    EXPECT_FALSE(test::isShowing("暂无请求，召唤粉丝参与"));
    list->updateLinkMicList({});
    test::settleUi();
    EXPECT_TRUE(test::isShowing("暂无请求，召唤粉丝参与"));
}

TEST_F(LinkMicViews, TurningTheSwitchOnTellsTheChatServerAndAsksForTheApplicants) {
    joinChat();
    openList();
    test::click(linkMicSwitch());
    // Turning on needs no confirmation: the click alone sends the new status, and the request for
    // the applicants follows it.
    EXPECT_EQ(awaitFrame("lmswitch").command, json({{"cmdid", "lmswitch"}, {"status", 1}}));
    EXPECT_EQ(awaitFrame("lmlist").command, json({{"cmdid", "lmlist"}}));
    EXPECT_EQ(chatServer.received("lminfo").size(), 1U);
    EXPECT_TRUE(global.useLinkMic);
    EXPECT_TRUE(test::isShowing("已开启连麦功能"));
    EXPECT_TRUE(test::isShowing("暂无请求，召唤粉丝参与"));
    EXPECT_THAT(host.calls, testing::ElementsAre("switch on"));

    // It is kept for the next start.
    global.useLinkMic = false;
    // The value in memory was just set to false, so the true that comes back can only have been
    // read from what the switch stored.
    global.initUserConfig();
    EXPECT_TRUE(global.useLinkMic);
}

TEST_F(LinkMicViews, TurningTheSwitchOffAsksFirst) {
    joinChat();
    global.useLinkMic = true;
    openList(applicants());

    // The click only raises the question. Until it is answered the setting, the list and the room
    // stay as they were.
    test::click(linkMicSwitch());
    ASSERT_TRUE(test::waitForText("是否关闭连麦功能?"));
    EXPECT_TRUE(test::isShowing("关闭后，粉丝将无法与您连麦"));
    test::keepScreenshot("linkmic-switch-alert");
    test::click("取消");
    ASSERT_TRUE(test::waitUntilGone("是否关闭连麦功能?"));
    // Cancelling leaves the switch on, although it was the switch that was clicked.
    EXPECT_TRUE(linkMicSwitch()->isOn());
    EXPECT_TRUE(test::isShowing("已开启连麦功能"));
    EXPECT_TRUE(global.useLinkMic);
    EXPECT_EQ(list->userList().size(), 4U);
    EXPECT_TRUE(host.calls.empty());
    // A later command has come, so nothing went before it.
    client.getLMInfo();
    // Waiting for this frame gives a wrongly sent "lmswitch" time to arrive; checking at once
    // would prove nothing.
    awaitFrame("lminfo");
    EXPECT_TRUE(chatServer.received("lmswitch").empty());

    test::click(linkMicSwitch());
    ASSERT_TRUE(test::waitForText("是否关闭连麦功能?"));
    test::click("确定");
    EXPECT_EQ(awaitFrame("lmswitch").command, json({{"cmdid", "lmswitch"}, {"status", 0}}));
    EXPECT_FALSE(linkMicSwitch()->isOn());
    // Turning off drops all four applicants at once, without waiting for a list from the server.
    EXPECT_TRUE(list->userList().empty());
    EXPECT_FALSE(global.useLinkMic);
    EXPECT_TRUE(test::isShowing("未开启连麦功能"));
    EXPECT_TRUE(test::isShowing("开启连麦后可以和用户视频互动"));
    EXPECT_THAT(host.calls, testing::ElementsAre("switch off"));
    global.useLinkMic = true;
    // The reverse of the check for turning on: memory says true, so false must come from the
    // store.
    global.initUserConfig();
    EXPECT_FALSE(global.useLinkMic);
}

TEST_F(LinkMicViews, TheRowsActionsReachTheRoomAndAcceptingClosesTheList) {
    global.useLinkMic = true;
    openList(applicants());
    // Every row has the same three buttons, hidden ones included: 0 ignores, 1 accepts, 2
    // disconnects. Index 2 on the linked row is therefore 断开, although it is the first button that
    // shows there.
    test::click(all<ui::Button>(row(0))[0]);
    test::click(all<ui::Button>(row(1))[2]);
    // Ignoring and disconnecting leave the sheet open; accepting, next, closes it.
    EXPECT_TRUE(listIsOpen());
    test::click(all<ui::Button>(row(2))[1]);
    EXPECT_THAT(host.calls, testing::ElementsAre("ignore 小鹿", "kick 星河", "allow 路人甲"));
    // The sheet takes a while to go, so its end is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !list->isVisible(); }));

    // The list may be shown again, and without a room its rows do nothing.
    openList(applicants());
    // openList() sets the delegate only when it makes the list, so the reused one has to lose it
    // here. Accepting then neither adds a fourth call nor closes the sheet.
    list->delegate = nullptr;
    test::click(all<ui::Button>(row(0))[1]);
    test::settleUi();
    EXPECT_TRUE(listIsOpen());
    EXPECT_EQ(host.calls.size(), 3);
}

TEST_F(LinkMicViews, RemovingAnApplicantTakesTheFirstWithItsId) {
    auto users = applicants();
    // The ids are now 11, 12, 13, 14, 11. Removing 11 must leave 12, 13, 14, 11, with the later
    // namesake still at the end.
    users.push_back({.userid = 11, .nickname = "又一个小鹿"});
    kx::MPApplyLinkView view({0, 0, 375, 274});
    view.updateLinkMicList(users);
    // The id alone decides; the nickname and the rest of the argument stay at their defaults.
    view.removeUserFromList({.userid = 11});
    ASSERT_EQ(view.userList().size(), 4U);
    EXPECT_EQ(view.userList().front().nickname, "星河");
    EXPECT_EQ(view.userList().back().nickname, "又一个小鹿");
    // An id that is not in the list changes nothing.
    view.removeUserFromList({.userid = 99});
    EXPECT_EQ(view.userList().size(), 4U);
}

TEST_F(LinkMicViews, ATileShowsItsState) {
    auto* tile = new kx::MPPreview(room, {255, 300, 100, 150});
    tile->show();
    tile->nameLabel()->setText("星河");
    tile->setViewInfo({{"streamid", "s-12"}, {"userid", 12}});
    tile->delegate = &host;
    // The first label made in the tile is the one for its state; the name has another.
    auto* loading = all<ui::Label>(tile)[0];
    const auto present = [&] {
        auto picture = platform::PixelBuffer::create(platform::PixelFormat::bgra, {64, 96});
        // A colour, to tell the picture from the black behind it in the screenshots.
        for (std::size_t byte = 0; byte < picture->byteCount(); byte += 4) {
            // This format stores blue first, so these bytes make the colour 5B86B5.
            picture->data()[byte] = 0xB5;
            picture->data()[byte + 1] = 0x86;
            picture->data()[byte + 2] = 0x5B;
        }
        tile->handle()->present(picture);
    };
    const auto hasPicture = [&] { return tile->handle()->content().picture != nullptr; };
    EXPECT_EQ(tile->state(), kx::MPPreview::stateNew);
    // Centred in the tile of 100 x 150: (100 - 40) / 2 = 30 and (150 - 20) / 2 = 65.
    EXPECT_EQ(loading->geometry(), QRect(30, 65, 40, 20));
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->text(), "加载中");

    // A picture is presented before each state is set, so "false" in the last column means that
    // the state itself took it away, as 0, 1 and 3 do. State 2 merely hides the label, whose text
    // stays what the case before left: 加载中 after 1, 已断开 after 7. The number 7 stands for a state
    // the tile does not know; it shows the label and keeps the picture.
    const struct {
        qint64 state;
        bool shown;
        QString text;
        bool picture;
    } cases[] = {{1, true, "加载中", false}, {2, false, "加载中", true}, {3, true, "已断开", false},
                 {7, true, "已断开", true},  {2, false, "已断开", true}, {0, true, "加载中", false}};
    for (const auto& c : cases) {
        present();
        tile->setState(c.state);
        test::settleUi();
        test::keepScreenshot("linkmic-tile-" + std::to_string(c.state));
        EXPECT_EQ(tile->state(), c.state);
        EXPECT_EQ(loading->isVisible(), c.shown) << c.state;
        EXPECT_EQ(loading->text(), c.text) << c.state;
        EXPECT_EQ(hasPicture(), c.picture) << c.state;
    }

    test::click("ic_linkmic_close");
    // The id comes from the view info set above, which the tile hands back when it is closed.
    EXPECT_THAT(host.calls, testing::ElementsAre("close s-12"));
    tile->setShowCloseBtn(false);
    EXPECT_FALSE(test::isShowing("ic_linkmic_close"));
    tile->setShowCloseBtn(true);
    EXPECT_TRUE(test::isShowing("ic_linkmic_close"));
    tile->delegate = nullptr;
    // Called directly, since without a delegate neither may fail or add to the one call noted so
    // far.
    tile->onPreviewClose();
    tile->onPreviewTouched();
    EXPECT_EQ(host.calls.size(), 1);
}

// The co-host's picture may be of any colour, as light as the name or lighter: the name reads on each.
TEST_F(LinkMicViews, TheCoHostsNameReadsOverAnyPicture) {
    constexpr double leastContrast = 4.5;
    auto* tile = new kx::MPPreview(room, {215, 400, 140, 140});
    tile->show();
    tile->nameLabel()->setText("星河连麦中");
    // The name is white, so these light colours are the hard cases. Over white, the picture gives
    // no contrast at all, and whatever the tile draws between the two has to supply it.
    const struct {
        const char* name;
        QColor colour;
    } pictures[] = {{"yellow", QColor(255, 255, 0)}, {"green", QColor(0, 255, 0)}, {"white", Qt::white}};
    for (const auto& picture : pictures) {
        auto frame = platform::PixelBuffer::create(platform::PixelFormat::bgra, {120, 120});
        // Four bytes to a pixel, in the order blue, green, red, alpha; 0xFF makes it opaque.
        for (std::size_t byte = 0; byte < frame->byteCount(); byte += 4) {
            frame->data()[byte] = static_cast<std::uint8_t>(picture.colour.blue());
            frame->data()[byte + 1] = static_cast<std::uint8_t>(picture.colour.green());
            frame->data()[byte + 2] = static_cast<std::uint8_t>(picture.colour.red());
            frame->data()[byte + 3] = 0xFF;
        }
        tile->handle()->present(frame);
        tile->setState(kx::MPPreview::statePlaying);
        const QImage shot = test::screenshot();
        test::keepScreenshot(std::string("linkmic-tile-name-over-") + picture.name, shot);
        // The screenshot is of the window, so the label's corner is mapped to window coordinates.
        // Three points more on each side take in some of what surrounds the letters.
        const QRect name =
            QRect(tile->nameLabel()->mapTo(tile->window(), QPoint()), tile->nameLabel()->size())
                .adjusted(-3, -3, 3, 3);
        const std::optional<double> contrast = test::textContrast(shot.copy(name), Qt::white);
        // No value means that no text was found, which must end the test before the result is
        // dereferenced.
        ASSERT_TRUE(contrast.has_value()) << picture.name << ": no name to be seen";
        EXPECT_GE(*contrast, leastContrast) << "over " << picture.name;
    }
}

}  // namespace
