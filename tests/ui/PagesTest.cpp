/*
 * Checks how Qt's event loop runs jobs of the main queue, and how pages are pushed, presented,
 * turned, paged and covered by system-like screens. Most page cases use `Probe`, which writes its
 * appearance hooks into the fixture's log, so that one joined string shows the order of calls
 * across several pages. The permission case goes from a refusal through the settings page to a
 * grant, which is why each case starts with fresh folders.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "platform/core/MainQueue.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Button.h"
#include "ui/pages/Pager.h"
#include "ui/pages/SideMenu.h"
#include "ui/pages/UrlOpener.h"

namespace {

using namespace std::chrono_literals;

class Pages : public test::WindowTest {
    /// The permissions that an earlier case decided are remembered in the defaults: each case asks anew.
    const test::FreshFolders folders_;

protected:
    QStringList log;
};

/// Shows its name on a button, and writes its hooks into a log.
class Probe : public ui::Page {
public:
    Probe(const QString& name, QStringList& log) : name_(name), log_(log) {}

    ui::Orientations supportedInterfaceOrientations() const override { return orientations; }

    ui::Orientations orientations = ui::Orientations::portrait;
    // Has to be set before the page is loaded, as it runs once the button is made. `onClick` is
    // looked up at each click and may be set later. Both start as empty functions, so calling them
    // unset does nothing.
    std::function<void()> onLoad = [] {};
    std::function<void()> onClick = [] {};

protected:
    void viewDidLoad() override {
        auto* button = new ui::Button(this, name_, ui::font(17), ui::theme::accent);
        button->setGeometry(20, 100, 200, 44);
        button->onClick = [this] { onClick(); };
        onLoad();
    }
    // One sign stands for "will" and two for "did": plus for appearing, minus for disappearing.
    void viewWillAppear() override { log_ << name_ + " +"; }
    void viewDidAppear() override { log_ << name_ + " ++"; }
    void viewWillDisappear() override { log_ << name_ + " -"; }
    void viewDidDisappear() override { log_ << name_ + " --"; }

private:
    QString name_;
    QStringList& log_;
};

TEST(MainQueueBridge, QtsLoopAloneRunsPostedAndDelayedJobs) {
    QEventLoop loop;
    std::vector<int> order;
    platform::mainQueue().postAfter(1h, [&] {
        order.push_back(2);
        loop.quit();
    });
    const std::jthread poster([&] {
        platform::mainQueue().post([&] {
            order.push_back(1);
            // Leaves the delayed job 20 ms short of its hour, so the loop still has to wake by
            // itself for it. Advancing the clock inside the first job keeps the second from
            // running before it.
            platform::clock::advance(1h - 20ms);
        });
    });
    loop.exec();
    EXPECT_THAT(order, testing::ElementsAre(1, 2));
}

// The loop is idle, so the post itself must wake it; the poster is still running when the job does, so
// that only the wake's own hand-over orders the two.
TEST(MainQueueBridge, APostFromAnotherThreadWakesAnIdleLoop) {
    QEventLoop loop;
    // Handles what is already pending, so that nothing but the post can wake the loop.
    QCoreApplication::processEvents();
    std::atomic<bool> ran = false;
    const std::jthread poster([&] {
        platform::mainQueue().post([&] {
            ran = true;
            loop.quit();
        });
        while (!ran) {
            std::this_thread::yield();
        }
    });
    loop.exec();
    EXPECT_TRUE(ran);
}

TEST_F(Pages, PushAndPopSlideCallTheHooksAndDeleteThePoppedPage) {
    const test::FrozenClock frozen;
    auto* first = showPage<Probe>("A", log);
    const QPointer second = new Probe("B", log);
    second->onClick = [&] { second->navigation()->pop(); };

    first->navigation()->push(second);
    // The clock is frozen, so this stops the slide at a known point, with the new page between the
    // right edge and its place.
    test::advance(100ms);
    EXPECT_GT(second->x(), 0);
    EXPECT_LT(second->x(), window.width());
    test::advance(1s);
    EXPECT_FALSE(first->isVisible());
    test::click("B");

    // Push and pop follow one pattern: the leaving page's "will", the coming page's "will", then
    // "did" in the same order. The pop is called from a click on the very page that it deletes.
    EXPECT_EQ(log.join(", "), "A +, A ++, A -, B +, A --, B ++, B -, A +, B --, A ++");
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(first->geometry(), window.rect());
}

TEST_F(Pages, TheStackMayChangeDuringASlideAndFromAHook) {
    auto* first = showPage<Probe>("A", log);
    auto* redirecting = new Probe("B", log);
    // B pushes C while it is being loaded, and D follows before any slide has ended; all four must
    // still be on the stack.
    redirecting->onLoad = [&] { redirecting->navigation()->push(new Probe("C", log)); };
    first->navigation()->push(redirecting);
    first->navigation()->push(new Probe("D", log));
    EXPECT_TRUE(test::waitForText("D"));
    EXPECT_EQ(first->navigation()->pages().size(), 4u);

    log.clear();
    first->navigation()->popToRoot();
    // Only the root is left by now, so this pop changes nothing. The log also shows that B and C,
    // which were not in front, get no calls as they go.
    first->navigation()->pop();
    test::settleUi();
    EXPECT_EQ(log.join(", "), "D -, A +, D --, A ++");
}

TEST_F(Pages, APresentedStackCoversThePageAndIsDismissedFromInside) {
    auto* base = showPage<Probe>("A", log);
    auto* inner = new Probe("B", log);
    bool dismissed = false;
    inner->onClick = [&] { inner->dismiss(true, [&] { dismissed = true; }); };
    log.clear();
    base->present(new ui::Navigation(inner));
    test::click("B");
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log.join(", "), "A -, B +, A --, B ++, B -, A +, B --, A ++");
}

TEST_F(Pages, TheWindowTurnsAsThePageInFrontAllows) {
    auto* upright = showPage<Probe>("A", log);
    window.setOrientation(ui::Orientation::landscape);
    EXPECT_EQ(window.size(), QSize(375, 667));

    auto* wide = new Probe("B", log);
    wide->orientations = ui::Orientations::landscape;
    // The window has turned before the page loads, so a layout made here already has the final
    // size.
    wide->onLoad = [&] { EXPECT_EQ(wide->size(), QSize(667, 375)); };
    upright->navigation()->push(wide);
    EXPECT_EQ(test::screenshot().size(), QSize(667, 375));

    wide->orientations = ui::Orientations::all;
    test::pressKey(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(wide->size(), QSize(375, 667));
    // Turns the window away from portrait once more, so that the pop has to turn it back for the
    // page beneath.
    test::pressKey(Qt::Key_R, Qt::ControlModifier);
    upright->navigation()->pop();
    test::settleUi();
    EXPECT_EQ(upright->size(), QSize(375, 667));
}

TEST_F(Pages, MinimisedIsBackgroundAndANotificationLeadsBack) {
    window.showMinimized();
    test::settleUi();
    EXPECT_EQ(platform::machine().applicationState.get(), platform::ApplicationState::background);
    window.showNotification("小明:你好", "查看");
    test::click("小明:你好");
    EXPECT_EQ(platform::machine().applicationState.get(), platform::ApplicationState::foreground);
}

TEST_F(Pages, ARefusedPermissionCanBeGivenInTheSettings) {
    showPage();
    std::optional<bool> answer;
    platform::permissions::request(platform::Permission::camera, [&](bool granted) { answer = granted; });
    test::click("不允许");
    // An empty optional does not equal false, so this also fails if no answer came.
    EXPECT_EQ(answer, false);

    // Opened from a dark page, the light settings page has a clock of dark text, and gives the clock back.
    window.setStatusBarStyle(ui::StatusBarStyle::light);
    ui::openUrl(ui::appSettingsUrl);
    test::click("相机权限");
    EXPECT_EQ(window.statusBarStyle(), ui::StatusBarStyle::dark);
    test::keepScreenshot("ui-permissions");
    test::click("完成");
    EXPECT_EQ(platform::permissions::status(platform::Permission::camera),
              platform::PermissionStatus::granted);
    EXPECT_EQ(window.statusBarStyle(), ui::StatusBarStyle::light);
}

TEST_F(Pages, TheSideMenuFollowsADragWithoutClickingWhatItBeganOn) {
    auto* content = new Probe("content", log);
    content->onClick = [] { ADD_FAILURE() << "the drag clicked the button"; };
    auto* side = showPage<ui::SideMenu>(content, new Probe("menu", log));

    test::drag("content", {60, 0}, test::DragEnd::hold);
    EXPECT_EQ(content->x(), 60);
    test::releaseMouse();
    EXPECT_EQ(content->x(), 0);

    test::drag("content", {90, 0}, test::DragEnd::flick);
    EXPECT_TRUE(side->isMenuShown());
    // The open menu leaves a strip of the content 90 wide at the right edge.
    EXPECT_EQ(content->x(), 375 - 90);
    EXPECT_TRUE(log.contains("menu ++"));

    // The tap falls on the content's button, which now spans x from 305 and y from 100 to 144. It
    // must close the menu without a click, or `onClick` reports a failure.
    test::clickAt({350, 120});
    EXPECT_EQ(content->x(), 0);
    EXPECT_FALSE(test::isShowing("menu"));
}

TEST_F(Pages, ThePagerMakesPagesOnDemandAndKeepsThem) {
    int made = 0;
    auto* pager = new ui::Pager({"甲", "乙", "丙"}, [&](int index) {
        ++made;
        return new Probe(QString("page%1").arg(index), log);
    });
    showPage()->addChildPage(pager, {0, 20, 375, 400});
    test::settleUi();
    EXPECT_EQ(made, 1);

    test::drag("page0", {-100, 0}, test::DragEnd::flick);
    EXPECT_EQ(pager->currentIndex(), 1);
    test::click("甲");
    EXPECT_TRUE(test::isShowing("page0"));
    // Going back to the first page made nothing new, and the third, never shown, was not made at
    // all.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(log.filter("page1").join(", "), "page1 +, page1 ++, page1 -, page1 --");
}

}  // namespace
