#include "tests/app/Classes/Live/Rooms/RoomTest.h"

#include <QPointer>

#include "app/Classes/Live/Overlays/Gift/MPGiftCell.h"
#include "app/Classes/Live/Overlays/Room/MPUserHeaderView.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "platform/capture/Camera.h"
#include "platform/core/MainQueue.h"
#include "platform/device/Machine.h"
#include "tests/support/Sandbox.h"

namespace test {

QRect frameInWindow(const QWidget* widget) {
    return widget->rect().translated(widget->mapTo(widget->window(), QPoint()));
}

QRect shownFrame(const QWidget* widget) {
    QRect shown = frameInWindow(widget);
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        shown &= frameInWindow(above);
    }
    return shown;
}

std::string describe(const QRect& rect) {
    return QString("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

RoomTest::RoomTest() : ingest({.folder = scratchFolder()}) {
    applySettings({{"capture", {{"camera", "generated"}, {"screen", "generated"}, {"microphone", "tone"}}},
                   {"permissions", {{"camera", "granted"}, {"microphone", "granted"}}}});
    api.withState([&](standins::PlatformState& state) {
        state.rtmpUrl = "rtmp://127.0.0.1:" + std::to_string(network.port()) + "/live";
    });
    loadOwnRoom();
    global.orientationType = kx::OrientationType::portrait;
    window.setRootPage(new kx::KXNavigationController(home));
    window.show();
    settleUi();
}

void RoomTest::obtainGrant() {
    kx::KXAPITool::startLive({.success = [this](const kx::ApiReply& reply) {
        global.liveModel = kx::fromJson<kx::MPLiveModel>(reply.payload());
    }});
    awaitReplies();
}

void RoomTest::leaveAndReturn() {
    platform::machine().applicationState.set(platform::ApplicationState::background);
    settle();
    platform::machine().applicationState.set(platform::ApplicationState::foreground);
    settle();
}

bool RoomTest::isCameraFree() {
    return static_cast<bool>(platform::Camera().start(platform::mainQueue(), [](const auto&) {}));
}

void RoomTest::expectGiftBannersBelowTheHeader(kx::KXBarrageDelegate& room, const std::string& shot) {
    for (const auto& [uid, name, gift] : {std::tuple{"7", "小明", "玫瑰"}, {"8", "小红", "跑车"}}) {
        room.didRecivedGift(
            {{"data",
              QJsonObject{{"uid", uid}, {"tid", 7}, {"count", 1}, {"nickname", name}, {"name", gift}}}},
            {});
    }
    const QRect header = frameInWindow(visibleWidget<kx::MPUserHeaderView>());
    for (const char* text : {"送出玫瑰", "送出跑车"}) {
        // Held weakly: a banner that never shows whole is still taken away after its display time.
        const QPointer<const kx::MPGiftCell> banner = find<kx::MPGiftCell>(text);
        // Once it has slid in from the left.
        EXPECT_TRUE(
            waitUntil([&] { return !banner || shownFrame(banner).left() == frameInWindow(banner).left(); }));
        if (!banner) {
            ADD_FAILURE() << text << " left before it showed whole";
            continue;
        }
        const QRect shown = shownFrame(banner);
        const QRect frame = frameInWindow(banner);
        EXPECT_TRUE(shown.top() == frame.top() && shown.bottom() == frame.bottom())
            << text << " at " << describe(frame) << " shows " << describe(shown);
        EXPECT_GT(frame.top(), header.bottom()) << text;
    }
    keepScreenshot(shot + "-gifts");
}

}  // namespace test
