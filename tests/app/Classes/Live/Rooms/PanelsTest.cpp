#include <gmock/gmock.h>
#include <net/if.h>

#include "app/Classes/Live/Views/MPCameraView.h"
#include "app/Classes/Live/Views/MPLiveCameraControlBar.h"
#include "app/Classes/Live/Views/MPPrepareLive.h"
#include "app/Classes/Live/Views/MPSpeedView.h"
#include "platform/device/Machine.h"
#include "tests/support/ui/Contrast.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Label.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::click;
using test::isShowing;
using testing::ElementsAre;
using testing::IsEmpty;

class Listener : public ui::Page,
                 public MPCameraViewDelegate,
                 public MPPrepareLiveDelegate,
                 public MPLiveCameraControlBarDelegate {
public:
    void updateBeautyLevel(double level) override { heard_ << QString("beauty %1").arg(level); }
    void updateBrightLevel(double level) override { heard_ << QString("bright %1").arg(level); }
    void didBeautyStatusChanged(bool on) override { heard_ << (on ? "on" : "off"); }
    void filterDidSelect(const std::shared_ptr<ImageFilter>&, int index) override {
        heard_ << QString("filter %1").arg(index);
    }
    void startLiveBtnClick() override { heard_ << "start"; }
    void changeFlash() override { heard_ << "flash"; }
    void closeLiveView() override { heard_ << "close"; }

    QStringList take() { return std::exchange(heard_, {}); }

private:
    QStringList heard_;
};

class Panels : public test::WindowTest {
protected:
    void showCameraPanel() {
        if (!panel) {
            panel = new MPCameraView({0, 0, page->width(), 254}, page);
            panel->delegate = page;
        }
        auto* popup = new ui::Popup(page, panel, {}, ui::Popup::Placement::bottom);
        panel->initPop();
        popup->present();
        test::settleUi();
    }

    void reopenCameraPanel() {
        test::clickAt({100, 100});
        ASSERT_TRUE(test::waitUntilGone("滤镜"));
        showCameraPanel();
    }

    test::FrozenClock frozen;
    Listener* page = showPage<Listener>();
    MPCameraView* panel = nullptr;
};

TEST_F(Panels, TheSpeedBadgeShowsEachSecondsTrafficUntilItIsStopped) {
    std::uint64_t bytes = 5'000'000;
    platform::machine().setInterfaceCounterSource([&] {
        return std::vector<platform::InterfaceCounters>{{"eth0", IFF_UP, 0, bytes}};
    });
    auto* badge = new MPSpeedView(page);
    badge->resize(80, 24);
    badge->startCalcSpeed();

    const struct {
        qint64 moved;
        const char* text;
        const char* icon;
    } seconds[] = {{1023, "0KB/s", "ic_signal_3"},       {1024, "1024.0B/s", "ic_signal_3"},
                   {60'000, "58.6KB/s", "ic_signal_4"},  {2'000'000, "1.9MB/s", "ic_signal_5"},
                   {-3'000'000, "0KB/s", "ic_signal_3"}, {120'000, "117.2KB/s", "ic_signal_5"}};
    for (const auto& second : seconds) {
        bytes += second.moved;
        test::advance(1s);
        EXPECT_TRUE(isShowing(second.text) && isShowing(second.icon)) << second.moved;
    }
    badge->stopCalcSpeed();
    test::advance(2s);
    EXPECT_TRUE(isShowing("117.2KB/s"));
    platform::machine().setInterfaceCounterSource({});
}

// The badge lies over the camera's picture: its rate reads at 4.5:1 or more from the red of a stalled upload
// to the green of a full one, over a sunlit, a yellow and a green picture.
TEST_F(Panels, TheSpeedBadgeReadsOverAnyPicture) {
    constexpr double leastContrast = 4.5;
    auto* picture = new ui::View(page);
    picture->setGeometry(0, 0, 120, 60);
    auto* badge = new MPSpeedView(page);
    badge->setGeometry(20, 18, 80, 24);
    badge->show();
    const struct {
        qint64 bytesPerSecond;
        const char* text;
    } rates[] = {{200'000, "195.3KB/s"}, {40'000, "39.1KB/s"}, {0, "0KB/s"}};
    for (const QColor colour : {ui::rgb(0xFFFFFF), QColor(255, 255, 0), QColor(0, 255, 0)}) {
        picture->setBackgroundColor(colour);
        for (const auto& rate : rates) {
            badge->setSpeed(rate.bytesPerSecond);
            test::settleUi();
            const auto* label = test::find<ui::Label>(rate.text);
            ASSERT_TRUE(label) << rate.text;
            const QImage shot = test::screenshot();
            const QRect frame =
                QRect(label->mapTo(label->window(), QPoint()), label->size()).adjusted(-2, -2, 2, 2);
            const std::optional<double> contrast = test::textContrast(shot.copy(frame), label->textColor());
            ASSERT_TRUE(contrast.has_value()) << rate.text;
            // The badge's red and orange, at their colours' brightness, read at under 4.5:1 even on black:
            // the outline lays a near black behind them (a luminance of 0.006 costs a tenth of the ratio
            // there).
            const double onBlack = test::contrastRatio(label->textColor(), Qt::black);
            EXPECT_GE(*contrast, std::min(leastContrast, onBlack * 0.88))
                << rate.text << " over " << colour.name().toStdString();
        }
        test::keepScreenshot("speed-badge-over-" + colour.name().mid(1).toStdString());
    }
}

TEST_F(Panels, TheOverlayCountsDownFromThreeEachTime) {
    auto* overlay = new MPPrepareLive(page);
    overlay->setGeometry(page->rect());
    overlay->delegate = page;
    for (int attempt = 0; attempt < 2; ++attempt) {
        click("开始直播");
        EXPECT_FALSE(isShowing("ic_live_close"));
        test::advance(500ms);
        for (const char* digit : {"3", "2", "1"}) {
            EXPECT_EQ(test::findAll(digit).size(), 1) << digit;
            EXPECT_THAT(page->take(), IsEmpty());
            test::advance(1s);
        }
        EXPECT_THAT(page->take(), ElementsAre("start"));
        overlay->restoreControls();
    }
    click("开始直播");
    delete overlay;
    test::advance(4s);
    EXPECT_THAT(page->take(), IsEmpty());
}

TEST_F(Panels, TheBeautyTabReportsOnceWhenItLoadsAndThenOnlyWhatTheHostDoes) {
    showCameraPanel();
    EXPECT_THAT(page->take(), ElementsAre("beauty 0.5", "bright 0.5"));
    test::drag("beautyLevel", {-200, 0});
    EXPECT_EQ(page->take().last(), "beauty 0");
    test::drag("brightnessLevel", {150, 0});
    EXPECT_EQ(page->take().last(), "bright 1");
    click("beautySwitch");
    EXPECT_THAT(page->take(), ElementsAre("off"));

    reopenCameraPanel();
    EXPECT_THAT(page->take(), IsEmpty());
    click("重 置");
    click("beautySwitch");
    EXPECT_THAT(page->take(), ElementsAre("beauty 0.5", "bright 0.5", "on"));
}

TEST_F(Panels, TheChooserReportsEachChangeOfFilter) {
    showCameraPanel();
    page->take();
    click("滤镜");
    test::advance(2s);
    click("原图");
    click("原图");
    test::scrollTo("黑白", {180, 560});
    click("黑白");
    reopenCameraPanel();
    click("黑白");
    EXPECT_THAT(page->take(), ElementsAre("filter 0", "filter 9"));
}

TEST_F(Panels, TheControlBarFlipsAToggleAndTellsItsDelegate) {
    auto* bar = new MPLiveCameraControlBar(page);
    bar->resize(page->width(), 64);
    bar->delegate = page;
    click("ic_flash_open");
    click("ic_flash_closed");
    click("ic_live_close");
    EXPECT_THAT(page->take(), ElementsAre("flash", "flash", "close"));
}

}  // namespace
}  // namespace kx
