/*
 * Exercises the helpers around the widgets: permission prompts, links to the settings, the round
 * gauge, colours, geometry, pictures and downloads. Cases with a window judge the result by the
 * text on screen or by single pixels of a screenshot, so their coordinates depend on the geometry
 * set just before. Permissions, machine facts and the opener of addresses are set through the
 * platform, and the code under test reads them from there.
 */
#include <gmock/gmock.h>

#include "app/Common/UI/CircleProgressView.h"
#include "app/Common/UI/DeviceAuthTool.h"
#include "app/Common/UI/HttpTool.h"
#include "app/Common/UI/ImageTool.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Folders.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/lists/ScrollView.h"
#include "ui/pages/UrlOpener.h"

namespace {

using namespace kx;
using namespace std::chrono_literals;
using Tools = test::WindowTest;

TEST_F(Tools, TheCameraIsAskedForFirstAndGrantsAreRemembered) {
    QStringList log;
    const auto check = [&] {
        // The callbacks stand for a missing microphone, a missing camera and both granted; the log
        // keeps the order in which they run.
        DeviceAuthTool::requestUserAuthAudio([&] { log << "microphone"; }, [&] { log << "camera"; },
                                             [&] { log << "both"; });
    };
    check();
    test::click("不允许");
    // Refusing the camera ends the request, so the microphone has not been asked for.
    EXPECT_EQ(DeviceAuthTool::getAudioStatus(), DeviceAuthTool::Status::notAsked);

    // With the camera granted the next check goes straight on to the microphone.
    platform::permissions::decide(platform::Permission::camera, true);
    check();
    EXPECT_TRUE(test::waitForText("麦克风"));
    test::click("不允许");

    platform::permissions::decide(platform::Permission::microphone, true);
    check();
    // Lets the first check report before the second begins. Both must succeed without a prompt.
    test::settleUi();
    check();
    EXPECT_EQ(log.join(' '), "camera microphone both both");
}

TEST_F(Tools, TheSettingsAddressDependsOnTheSystemVersion) {
    QStringList opened;
    ui::setUrlOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    for (const char* version : {"10.0", "7.1.2"}) {
        // Takes a copy, changes only the version and sets it back whole, so the other facts stay.
        auto facts = platform::machine().facts.get();
        facts.systemVersion = version;
        platform::machine().facts.set(facts);
        DeviceAuthTool::openMicPhoneSetting();
        DeviceAuthTool::openNotificationSetting();
    }
    // Four calls leave three addresses, so one of them opens nothing.
    EXPECT_EQ(opened.join(' '), "app-settings: app-settings: prefs:root=NOTIFICATI_ID");
}

TEST_F(Tools, TheGaugesArcRunsClockwiseToItsShareWithinASecond) {
    const test::FrozenClock frozen;
    auto* gauge = new CircleProgressView(showPage());
    gauge->setGeometry(0, 100, 230, 230);
    gauge->setTimeLimit(500);
    // The row 215 is the middle of the gauge: it begins at 100 and is 230 high. The two columns
    // lie just inside its right and left edges.
    const auto isLit = [](int x) { return test::screenshot().pixelColor(x, 215) == QColor(13, 162, 245); };
    constexpr int threeOClock = 223;
    constexpr int nineOClock = 6;

    gauge->setElapsedTime(250);
    test::advance(400ms);
    // The text shows the share at once, while the arc is still on its way and has not yet covered
    // a quarter turn.
    EXPECT_TRUE(test::isShowing("50%"));
    EXPECT_FALSE(isLit(threeOClock));
    test::advance(600ms);
    EXPECT_TRUE(isLit(threeOClock));
    // Half a turn from the top ends at the bottom, so the left side stays dark.
    EXPECT_FALSE(isLit(nineOClock));
    test::keepScreenshot("base-gauge");

    // 900 of 500 is capped at 100%, which closes the ring.
    gauge->setElapsedTime(900);
    test::advance(1s);
    EXPECT_TRUE(test::isShowing("100%") && isLit(nineOClock));
    gauge->setElapsedTime(0);
    EXPECT_FALSE(test::isShowing("%"));
    // Neither a zero limit nor a NaN may reach the drawing; both give 0.
    EXPECT_EQ(CircleShapeLayer::calculatePercent(5, 0), 0);
    EXPECT_EQ(CircleShapeLayer::calculatePercent(qQNaN(), 1), 0);
}

TEST(WidgetExtensions, ColoursGoToTextAndBack) {
    EXPECT_EQ(colorWithHexString("fF8000"), QColor(255, 128, 0));
    // "0xff80" has six characters and would pass a plain number parser, so each character has to
    // be a digit of the colour.
    for (const char* refused : {"#ff8000", "ff800", "ff|000", "0xff80", "ff8000\n"}) {
        EXPECT_FALSE(colorWithHexString(refused).isValid()) << refused;
    }
    // Parts are cut, not rounded: 0.5 of 255 is 127.5 and gives 7f, and 0.25 is 63.75 and gives
    // 3f.
    EXPECT_EQ(hexValuesFromUIColor(QColor::fromRgbF(0.5, 0.25, 1)), "7f3fff");
    EXPECT_EQ(hexValuesFromUIColor(colorWithHexString("12B7F5")), "12b7f5");
    EXPECT_TRUE(hexValuesFromUIColor({}).isNull());
}

TEST(WidgetExtensions, ViewsShrinkToFitAndScrollPastShortContent) {
    ui::ScrollView view(nullptr);
    view.resize(100, 200);
    // 100 by 200 shrinks to 25 by 50, keeping its proportions. The larger size on the next line
    // must not make it grow again.
    fitInSize(&view, {50, 50});
    fitInSize(&view, {500, 500});
    setRight(&view, 100);
    EXPECT_EQ(view.geometry(), QRect(75, 0, 25, 50));

    view.setContentSize({25, 30});
    view.setContentInset({0, 0, 0, 5});
    scrollToBottom(&view, false);
    // The content is 30 high, the inset below it 5 and the view 50: 30 + 5 - 50 is -15. The offset
    // is not held at 0, so short content rests at the bottom.
    EXPECT_EQ(view.contentOffset().y(), -15);
}

TEST_F(Tools, HighlightsFillTheButtonAndStretchedPicturesKeepTheirCaps) {
    ui::Page* page = showPage();
    auto* button = new ui::Button(page, "按钮");
    button->setGeometry(0, 100, 200, 44);
    setColorForHighlight(button, Qt::red);
    // A drag without distance that holds its end keeps the button pressed for the screenshot.
    test::drag("按钮", {}, test::DragEnd::hold);
    // A point near the lower right corner shows that the colour fills the whole button and not
    // just the part behind the text.
    EXPECT_EQ(test::screenshot().pixelColor(195, 140), QColor(Qt::red));
    test::releaseMouse();

    const auto [image, caps] = resizedImage("icon_need_login");
    auto* view = new ui::ImageView(page);
    view->setImage(image);
    view->setCapInsets(caps);
    view->setGeometry(0, 200, 360, 120);
    const QImage shown = test::screenshot();
    // The corner keeps its drawn size when the picture is stretched; the points further in must
    // show the filling.
    EXPECT_EQ(shown.pixelColor(4, 204), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(60, 204), ui::rgb(0xE3F5FD));
    EXPECT_EQ(shown.pixelColor(300, 315), ui::rgb(0xE3F5FD));
}

TEST(ImageTool, StretchesToTheExactSizeAndSavesPng) {
    QImage wide(1000, 500, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < wide.height(); ++y) {
        for (int x = 500; x < wide.width(); ++x) {
            wide.setPixelColor(x, y, Qt::blue);
        }
    }
    const QImage square = ImageTool::imageWithImageSimple(wide, {720, 720});
    ASSERT_EQ(square.size(), QSize(720, 720));
    // With a ratio of 1 the 720 are real pixels and not points of a denser screen.
    EXPECT_EQ(square.devicePixelRatio(), 1);
    // Stretched, not cropped or letterboxed: each half keeps its half of the width, over the whole height.
    for (const QPoint at : {QPoint(0, 0), QPoint(350, 719)}) {
        EXPECT_EQ(square.pixelColor(at), QColor(Qt::red)) << at.x() << "," << at.y();
    }
    // The border between the halves falls at 360. The points keep 10 pixels away from it on either
    // side, where smoothing does not blur them.
    for (const QPoint at : {QPoint(370, 0), QPoint(719, 719)}) {
        EXPECT_EQ(square.pixelColor(at), QColor(Qt::blue)) << at.x() << "," << at.y();
    }

    std::filesystem::create_directories(platform::folders::documents());
    ImageTool::saveImage(square, "cover.png");
    // Naming the format makes the load fail if the file held anything but PNG, whatever its ending
    // says.
    const QImage saved(QString::fromStdString(platform::folders::documents() / "cover.png"), "PNG");
    EXPECT_EQ(saved.size(), square.size());
    EXPECT_EQ(saved.pixelColor(719, 719), QColor(Qt::blue));
    ImageTool::saveImage(square, "no/such/folder.png");  // Ignored, as it says.
}

TEST_F(Tools, AnAddressThatIsNoWebAddressLeavesThePlaceholder) {
    QPixmap place(10, 10);
    place.fill(Qt::green);
    auto* view = new ui::ImageView(showPage());
    view->setGeometry(0, 100, 100, 100);
    // Nothing at all, plain text, a local file and a scheme without a host: each must leave the
    // green placeholder, and the file must not be opened.
    for (const char* url : {"", "not a url", "file:///etc/passwd", "https://"}) {
        HttpTool::downloadImage(url, place, view);
        test::settleUi();
        EXPECT_EQ(test::screenshot().pixelColor(50, 150), QColor(Qt::green)) << url;
    }
    // Without a view there is nowhere to show the placeholder, and the call must simply do
    // nothing.
    HttpTool::downloadImage("not a url", place, nullptr);
}

}  // namespace
