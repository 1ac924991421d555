/*
 * Works the letters page, with its inbox and outbox, against the test server and compares what the
 * lists hold with what was sent. The fixture signs in, opens the page and waits until both
 * mailboxes have loaded, so that each test starts with one answered request per list. `sent` reads
 * the parameters of a numbered request, `fail` keeps a fault up for the length of one request, and
 * `swipeFirstRow` uses the actions behind a row. Toasts and delayed returns run on the test clock,
 * so `advance` has to move it before the next step.
 */
#include <gmock/gmock.h>

#include "app/Classes/SideMenu/Letters/KXContainerViewController.h"
#include "app/Classes/SideMenu/Letters/KXPrivateLetterTopBar.h"
#include "app/Classes/SideMenu/Letters/MailboxController.h"
#include "tests/support/app/PagesTest.h"
#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/pages/Navigation.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// A reply that arrives intact but reports failure by its non-zero code; its message is what the
// toast shows.
constexpr auto refusal = R"({"code":1,"message":"稍后再试"})";
// A point inside the first letter's row, in window coordinates.
constexpr QPoint firstRow{250, 150};

class Letters : public PagesTest {
protected:
    Letters() {
        launchAsHost();
        openSideMenu();
        click("消息中心");
        page = find<kx::KXContainerViewController>("收件箱");
        // 20 letters are a full first page of the inbox; 3 are the whole outbox.
        EXPECT_TRUE(waitUntil([this] { return inbox().size() == 20 && outbox().size() == 3; }));
    }

    const std::vector<kx::KXPrivateLetter>& inbox() const { return page->recieveVC()->dataArr(); }
    const std::vector<kx::KXPrivateLetter>& outbox() const { return page->sendVC()->dataArr(); }
    bool isMailboxOnTop() const { return page->navigation()->topPage() == page; }
    std::size_t count(const std::string& name) {
        return api.server().requests("/user/letter." + name).size();
    }

    /// The values of those parameters in the `number`th request.
    std::vector<std::string> sent(const std::string& name, std::vector<std::string> keys,
                                  std::size_t number = 1) {
        // `keys` is a copy, so each name can be overwritten by its value and the order stays that
        // of the call.
        const standins::HttpRequest request = awaitRequest(api.server(), "/user/letter." + name, number);
        for (std::string& key : keys) {
            key = request.parameter(key);
        }
        return keys;
    }

    void swipeFirstRow(const QString& action) {
        settleUi();
        // Dragging the row to the left uncovers its buttons.
        dragFrom(firstRow, {-160, 0});
        click(action);
        awaitReplies();
    }

    /// Answers that list's requests so until the one that `ask` makes has been answered. A dropped connection
    /// is tried again by the network stack, so the fault stays until then.
    void fail(const std::string& name, standins::HttpFault fault, const std::function<void()>& ask) {
        const std::size_t before = count(name);
        fault.times = standins::HttpFault::always;
        api.server().script("/user/letter." + name, std::move(fault));
        ask();
        awaitRequest(api.server(), "/user/letter." + name, before + 1);
        awaitReplies();
        api.server().heal();
        settleUi();
    }

    static ui::ListView* listOf(kx::MailboxController* box) { return box->findChild<ui::ListView*>(); }

    kx::KXContainerViewController* page = nullptr;
};

TEST_F(Letters, PagesThroughTheInboxNewestDayFirst) {
    // Today and yesterday come first, then dates from the latest back; a heading that is neither
    // goes last.
    EXPECT_THAT(kx::MailboxController::sortArrWithTime({"?", "2016/12/31", "昨天", "2017/05/01", "今天"}),
                ElementsAre("今天", "昨天", "2017/05/01", "2016/12/31", "?"));
    EXPECT_EQ(inbox().front().ID, 7);

    // One turn of the wheel may not reach the footer, so it is repeated until the second page
    // brings 7 more letters.
    ASSERT_TRUE(waitUntil([this] {
        wheelAt(firstRow, -3);
        return inbox().size() == 27;
    }));
    EXPECT_THAT(sent("inbox", {"page"}, 2), ElementsAre("2"));
    // IDs rise from 7 down the list, so a second page put in the wrong place would break the
    // order.
    EXPECT_TRUE(std::ranges::is_sorted(inbox(), {}, &kx::KXPrivateLetter::ID));
    EXPECT_FALSE(isShowing("加载"));

    // A successful reply without a list of letters counts as an empty inbox, unlike a failure,
    // which keeps the rows.
    answerOnce(api.server(), "/user/letter.inbox", R"({"code":0,"data":{"total":0}})");
    page->recieveVC()->refreshData();
    EXPECT_TRUE(waitUntil([this] { return inbox().empty(); }));
}

TEST_F(Letters, AListThatCannotBeReachedStopsAndKeepsItsLetters) {
    const auto expectToast = [](const QString& text) {
        EXPECT_TRUE(waitForText(text)) << text.toStdString();
        // The same text is expected again later, so this toast must be gone or the next wait would
        // find the old one.
        advance(2s);
        settleUi();
    };
    ui::ListView* inboxList = listOf(page->recieveVC());
    const auto loadMore = [inboxList] { inboxList->loadMoreFooter()->beginRefreshing(); };
    fail("inbox", {.reply = standins::HttpReply{.status = 502, .body = "", .contentType = "text/plain"}},
         loadMore);
    EXPECT_NE(inboxList->loadMoreFooter()->state(), ui::LoadMoreFooter::State::loading);
    expectToast("请检查网络");
    EXPECT_EQ(inbox().size(), 20u);
    // The page that failed is the one asked for next.
    const std::size_t next = count("inbox") + 1;
    loadMore();
    EXPECT_THAT(sent("inbox", {"page"}, next), ElementsAre("2"));
    EXPECT_TRUE(waitUntil([this] { return inbox().size() == 27; }));

    fail("inbox", {.cut = true}, [inboxList] { inboxList->refreshHeader()->beginRefreshing(); });
    EXPECT_FALSE(inboxList->refreshHeader()->isRefreshing());
    expectToast("请检查网络");
    // A failed refresh drops neither page: 20 + 7 letters remain.
    EXPECT_EQ(inbox().size(), 27u);

    // The outbox answers an error and a lost connection alike: the list stops and says why.
    click("发件箱");
    ui::ListView* outboxList = listOf(page->sendVC());
    fail("outbox", {.reply = standins::HttpReply{.body = refusal}},
         [outboxList] { outboxList->refreshHeader()->beginRefreshing(); });
    EXPECT_FALSE(outboxList->refreshHeader()->isRefreshing());
    expectToast("稍后再试");
    // The notice of a sent letter makes the outbox load again, so here the failing request comes
    // without a touch of the list.
    fail("outbox", {.cut = true}, [] { platform::notificationCenter().post(kx::sendMessageSucceed); });
    EXPECT_FALSE(outboxList->refreshHeader()->isRefreshing());
    expectToast("请检查网络");
    EXPECT_EQ(outbox().size(), 3u);
}

TEST_F(Letters, ChangesThatTheServerDoesNotMakeAreTakenBack) {
    const auto refusedRows = [this] {
        return std::ranges::count(inbox(), true, &kx::KXPrivateLetter::refuse);
    };
    // Only the first request is refused. Its change is undone, and the same swipe then goes
    // through.
    answerOnce(api.server(), "/user/letter.set", refusal);
    swipeFirstRow("拒收");
    EXPECT_TRUE(waitForText("稍后再试"));
    EXPECT_EQ(refusedRows(), 0);
    swipeFirstRow("拒收");
    // Refusing applies to the sender: one swipe marks all 7 letters from user 42 in the list.
    EXPECT_EQ(refusedRows(), 7);
    keepScreenshot("letters-inbox");
    swipeFirstRow("接收");
    EXPECT_EQ(refusedRows(), 0);
    // Request 1 was the refused one. Type 1 refuses the sender and type 2 accepts them again.
    EXPECT_THAT(sent("set", {"uid", "type"}, 2), ElementsAre("42", "1"));
    EXPECT_THAT(sent("set", {"uid", "type"}, 3), ElementsAre("42", "2"));

    answerOnce(api.server(), "/user/letter.delete", refusal);
    swipeFirstRow("删除");
    // The refused deletion leaves letter 7 on top; the next one removes it and letter 8 moves up.
    EXPECT_EQ(inbox().front().ID, 7);
    swipeFirstRow("删除");
    EXPECT_EQ(inbox().front().ID, 8);
    EXPECT_THAT(sent("delete", {"id", "rf"}, 2), ElementsAre("7", "1"));
}

TEST_F(Letters, AReplyGoesOutOnceAndReturnsToTheMailbox) {
    click("Hello");
    ASSERT_TRUE(waitForText("发件人: 海边的风"));
    keepScreenshot("letters-detail");
    EXPECT_EQ(inbox().front().readtype, 1);
    click("回复");
    type("letterBody", "hi");
    EXPECT_FALSE(isShowing("请输入正文..."));
    keepScreenshot("letters-reply");

    // The reply is held back so that the second press falls while the first request is still under
    // way.
    api.server().script("/user/letter.reply", {.hold = true});
    click("发送");
    click("发送");
    // The reply keeps the title, goes to the sender, 42, and names the letter it answers, 7.
    EXPECT_THAT(sent("reply", {"title", "content", "touid", "pid", "sid"}),
                ElementsAre("Hello", "hi", "42", "7", ""));
    api.server().release();
    ASSERT_TRUE(waitUntil([this] { return outbox().size() == 4; }));
    advance(2s);
    EXPECT_TRUE(waitUntil([this] { return isMailboxOnTop(); }));
    EXPECT_EQ(count("reply"), 1U);
    // Opening a letter from the inbox marks it as read without a request of its own; one from the
    // outbox does send it.
    EXPECT_EQ(count("mark"), 0U);
}

TEST_F(Letters, ALetterThatDidNotLoadCannotBeAnswered) {
    answerOnce(api.server(), "/user/letter.detail", refusal);
    click("Hello");
    ASSERT_TRUE(waitForText("请检查网络"));
    advance(2s);
    // Without the letter's details the button leads nowhere, and the detail page stays on top.
    click("回复");
    settleUi();
    EXPECT_TRUE(isShowing("私信详情"));
}

TEST_F(Letters, WritesToAKnownNicknameAndShowsTheLetterInTheOutbox) {
    // Each press reports only the first thing that is wrong, in the order recipient, title, body,
    // known user.
    const auto expectPrompt = [](const QString& prompt) {
        click("发送");
        EXPECT_TRUE(waitForText(prompt));
        advance(2s);
    };
    click("ic_write");
    expectPrompt("请输入收件人");
    // A blank is enough to pass the check for a recipient; it fails only when the nickname is
    // looked up.
    type("letterRecipient", " ");
    expectPrompt("请输入主题");
    type("letterTitle", "Tonight");
    keepScreenshot("letters-write");
    expectPrompt("请输入内容");
    type("letterBody", "At eight");
    expectPrompt("用户不存在");
    type("letterRecipient", "夜航星");
    expectPrompt("发送成功");
    // The request carries the user ID found for the nickname, not the nickname.
    EXPECT_THAT(sent("write", {"title", "touid", "content"}), ElementsAre("Tonight", "44", "At eight"));
    ASSERT_TRUE(waitUntil([this] { return isMailboxOnTop() && outbox().size() == 4; }));

    click("发件箱");
    click("Tonight");
    EXPECT_TRUE(waitForText("收件人: 夜航星"));
    EXPECT_FALSE(isShowing("回复"));
    // `rf` is 2 for the outbox, where the inbox's deletion sent 1.
    EXPECT_THAT(sent("mark", {"rf"}), ElementsAre("2"));
}

TEST_F(Letters, TheMailboxesAreBuiltOnceAtSignIn) {
    // Set before the page is made, so that it comes up with the sign-in prompt instead of
    // mailboxes.
    global.isLogin = false;
    auto* signedOut = new kx::KXContainerViewController;
    page->navigation()->push(signedOut);
    ASSERT_TRUE(waitForText("立即登录"));
    EXPECT_FALSE(isShowing("收件箱"));

    global.isLogin = true;
    platform::notificationCenter().post(kx::KX_NOTIFICATION_USER_SIGN_IN);
    // The repeated notice must not build the mailboxes again, which would leave a second write
    // button.
    platform::notificationCenter().post(kx::KX_NOTIFICATION_USER_SIGN_IN);
    EXPECT_TRUE(waitUntil([&] { return !signedOut->recieveVC()->dataArr().empty(); }));
    settleUi();
    EXPECT_EQ(findAll("ic_write").size(), 1);
}

TEST_F(Letters, TheTopBarReportsItsTab) {
    struct Listener : QObject, kx::KXPrivateLetterTopBarDelegate {
        void topBarSelectedWithIndex(kx::KXPrivateLetterTopBar*, int index) override { selected = index; }
        int selected = -1;
    } listener;
    (new kx::KXPrivateLetterTopBar(page, {0, 74, page->width(), 40}))->delegate = &listener;
    settleUi();
    // The bar covers y 74 to 114, so 94 is its middle; x 260 falls on the second tab, index 1.
    clickAt({260, 94});
    EXPECT_EQ(listener.selected, 1);
}

}  // namespace
}  // namespace test
