/*
 * Opens the network diagnosis from the side menu with a chosen push address and reads its findings
 * from the log that the copy button puts on the clipboard. The page starts measuring as it opens,
 * so the address is set before the click.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "platform/core/Clock.h"
#include "platform/device/Machine.h"
#include "tests/support/app/PagesTest.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

class Diagnosis : public PagesTest {
protected:
    Diagnosis() {
        platform::machine().reachability.set(platform::Reachability::wifi);
        launchAsHost();
        openSideMenu();
    }

    void openWithGrant(const QString& rtmpUrl) {
        global.liveModel.emplace().setRtmpUrl(rtmpUrl);
        click("网络诊断");
    }

    static std::string copiedLog() {
        click("复制结果");
        return QGuiApplication::clipboard()->text().toStdString();
    }
};

TEST_F(Diagnosis, MeasuresConnectionsToThePushServerAndStartsAfresh) {
    openWithGrant(QString("rtmp://localhost:%1/live/secret").arg(api.server().port()));
    // The button reads 开始诊断 again once the run has ended; a log copied earlier could be
    // incomplete.
    ASSERT_TRUE(waitForText("开始诊断"));
    const std::string log = copiedLog();
    keepScreenshot("diagnosis");
    EXPECT_THAT(log, HasSubstr("诊断域名: localhost\n"));
    EXPECT_THAT(log, HasSubstr("成功 4/4"));
    EXPECT_THAT(log, Not(HasSubstr("secret")));

    platform::machine().reachability.set(platform::Reachability::none);
    // Lets the button's rest run out, or the press would be ignored.
    advance(3s);
    click("开始诊断");
    // The missing 成功 shows that the second run cleared the first one's log.
    EXPECT_THAT(copiedLog(), testing::AllOf(HasSubstr("未联网"), Not(HasSubstr("成功"))));
}

TEST_F(Diagnosis, ReportsAClosedPort) {
    openWithGrant("rtmp://127.0.0.1:1/live");
    ASSERT_TRUE(waitForText("开始诊断"));
    EXPECT_THAT(copiedLog(), HasSubstr("成功 0/4\n"));
}

TEST_F(Diagnosis, TheButtonRestsAfterEachPress) {
    // With the clock frozen, only `advance` can end the rest.
    platform::clock::setFrozen(true);
    openWithGrant("");
    settleUi();
    const QWidget* button = find("停止诊断");
    // The position is taken once, because the press changes the label by which the button is
    // found.
    const QPoint middle = button->mapTo(button->window(), button->rect().center());
    clickAt(middle);
    EXPECT_TRUE(isShowing("停止诊断"));
    advance(3s);
    clickAt(middle);
    EXPECT_TRUE(isShowing("开始诊断"));
}

}  // namespace
}  // namespace test
