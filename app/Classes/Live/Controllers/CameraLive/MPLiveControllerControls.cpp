// The views that lie over the camera room's picture during a live, and its menus.
#include <algorithm>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Classes/Live/Overlays/Firework/KXUseFireController.h"
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"
#include "app/Classes/Live/Overlays/Like/MPLikeView.h"
#include "app/Classes/Live/Overlays/Mute/KXBlockUserView.h"
#include "app/Classes/Live/Views/MPOffAirView.h"
#include "app/Classes/Live/Views/MPSpeedView.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Kits/Analytics/KXTrackTool.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/controls/Button.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

constexpr QSize likeViewSize{80, 220};
constexpr int moreMenuHeight = 100;
constexpr int muteListHeight = 280;
// The lowest level position that may use fireworks: useFireWork answers position 1 with an alert
// and opens the popup from 2 on.
constexpr qint64 silverTier = 2;
constexpr int fireworkTipRightMargin = 10;
/// Between the fireworks' badge and the speed badge below it.
constexpr int fireworkTipGap = 20;
/// Between the fireworks' badge and a co-host's tile below it.
constexpr int fireworkTipGapToTile = 8;
/// The share of the page, from its top, above the chat's first lines.
constexpr double offAirAreaShareOfHeight = 2.0 / 3;

}  // namespace

// In the order in which they lie on top of each other.
void MPLiveController::addLiveControls() {
    // A child of the preview, so its place is counted from the preview's corner. That matches the
    // page's corner because layoutSubviews stretches the preview over the whole page; the empty
    // origin here is replaced there.
    likeView_ = new MPLikeView(preview_, {QPoint(), likeViewSize});
    likeView_->startTimer();
    addHeaderAndBottomBar();
    ui::onPinch(this, [this](double factor) { zoomBy(factor); });

    addBottomButton("btn_live_more", [this] { showLiveMoreView(); });
    // The button's selected state means that the chat is hidden, hence the "off" picture for it;
    // it starts unselected, with the chat showing.
    hideBtn_ = addBottomButton("btn_live_chat_on", [this] { showLiveBarrage(); });
    hideBtn_->setPicture("btn_live_chat_off", ui::Button::State::selected);
    addBottomButton("btn_live_beauty", [this] { showCameraView(); });
    addLinkMicButton();

    barrageView_ = new MPBarrageView(this, rect());
    // Made after the chat view so that it lies above it. Co-host tiles are later stacked directly
    // under this badge, so it has to exist before the first tile.
    fireworkTip_ = new MPFireworkTip(this);
    barrageView_->fireworkTip = fireworkTip_;
    detailView_ = new MPLiveDetailView(this, rect());
    detailView_->delegate = this;
    // It covers the whole page, so left visible it would lie over all the controls made before it.
    detailView_->hide();
    // Comes last because the layout uses the like, chat and detail views without testing them for
    // null.
    layoutSubviews();
}

void MPLiveController::layoutSubviews() {
    LiveRoomPage::layoutSubviews();
    preview_->setGeometry(rect());
    // While the prepare view is there, only it and the preview are laid out. Once it is gone,
    // addLiveControls must have run, since the lines below rely on the live's views.
    if (prepareLiveView_) {
        prepareLiveView_->setGeometry(rect());
        return;
    }
    // On a page of 375 by 667 the 80 by 220 view goes to x 295 and y 409, which leaves 38 free
    // below it.
    likeView_->move(width() - likeView_->width(), height() - 38 - likeView_->height());
    placeFireworkTip();
    barrageView_->setGeometry(
        rect().marginsRemoved({5, bottom(userHeaderView()) + 10, 100, bottomView()->height() + 5}));
    if (offAirView_) {
        // The chat's newest lines rise from the bottom bar through the page's lower third: the notice lies in
        // the middle of what is above them, under the header, in a wide page as in a tall one.
        const int areaTop = bottom(userHeaderView());
        const auto areaBottom = static_cast<int>(height() * offAirAreaShareOfHeight);
        const QSize size = MPOffAirView::fullSize;
        // With the header ending at 100, a page 900 high and a notice 200 high, the area ends at
        // 600 and the notice starts at (100 + 600 - 200) / 2 = 250. On a page 300 high the same
        // sum gives 50, and the maximum moves the notice down to 100, clear of the header.
        offAirView_->setGeometry({QPoint((width() - size.width()) / 2,
                                         std::max(areaTop, (areaTop + areaBottom - size.height()) / 2)),
                                  size});
    }
    detailView_->setGeometry(rect());
}

// Runs at each layout and again from fitChatBesideTiles, so the badge moves up when a tile appears
// and back down when the last one goes.
void MPLiveController::placeFireworkTip() {
    if (!fireworkTip_) {
        return;
    }
    setRight(fireworkTip_, width() - fireworkTipRightMargin);
    // The speed view's top is counted from the bottom bar's, so the sum gives a place on the page:
    // a bar at 600 and a speed view at -30 put the badge's lower edge at 550.
    const int resting = top(bottomView()) + top(speedView()) - fireworkTipGap;
    const std::optional<QRect> tiles = tilesFrame();
    // The smaller value is the higher place on the page. With a resting edge of 550 and a tile
    // whose top is at 477, the badge ends at 469.
    setBottom(fireworkTip_, tiles ? std::min(resting, tiles->top() - fireworkTipGapToTile) : resting);
}

// Call this only after addLiveControls, as the chat view and the badge are used without a null
// test.
void MPLiveController::stopOverlays() {
    barrageView_->destroy();
    fireworkTip_->stopTimer();
    speedView()->stopCalcSpeed();
}

void MPLiveController::showLiveBarrage() {
    // Read before the button flips, so the old selected state is the chat's new visibility. On the
    // first tap it is false: the button becomes selected, false is tracked and the chat is hidden.
    const bool isShown = hideBtn_->isSelected();
    hideBtn_->setSelected(!isShown);
    KXTrackTool::trackEvent(KX_TRACK_LABEL_CLOSEBARRAGE, {{"barrage", isShown}});
    barrageView_->setVisible(isShown);
}

QRect MPLiveController::sheetFrame(int sheetHeight) const {
    return {0, height() - sheetHeight, width(), sheetHeight};
}

// The popup takes its size from the sheet, so the sheet must already have its frame, as sheetFrame
// gives it.
ui::Popup* MPLiveController::sheetPopup(ui::Page* sheet) {
    return new ui::Popup(this, sheet, sheet->size(), ui::Popup::Placement::bottom);
}

void MPLiveController::showLiveMoreView() {
    // The menu is kept between openings and made only when there is none; each opening wraps it in
    // a new popup and runs initPop before it is presented.
    if (!liveMoreView_) {
        liveMoreView_ = new MPLiveMoreView(sheetFrame(moreMenuHeight), this);
        liveMoreView_->delegate = this;
    }
    ui::Popup* popup = sheetPopup(liveMoreView_);
    liveMoreView_->initPop();
    popup->present();
}

void MPLiveController::liveMoreItemSelected(MPLiveMoreItemCell*, LiveMoreItem index) {
    platform::assertOn(platform::mainQueue());
    switch (index) {
    case LiveMoreItem::rotate: return changeCameraPos();
    case LiveMoreItem::flash: return changeFlash();
    case LiveMoreItem::mirror: return changeMirror();
    case LiveMoreItem::firework: return useFireWork();
    case LiveMoreItem::muteList:
        if (ui::Popup* menu = ui::Popup::of(liveMoreView_)) {
            // The mute list opens from the dismissal's callback, so that it does not come up
            // beside the menu it was chosen from. If the menu has no popup, nothing opens.
            menu->dismiss(ui::guarded(this, [this] { showBlockUserView(); }));
        }
        return;
    case LiveMoreItem::ad: return useGoogleAd();
    }
}

void MPLiveController::useFireWork() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    if (!user || !user->slevel) {
        CommonFunc::showAlert("获取全站等级状态失败, 请退出再试！");
    } else if (user->slevel->pos < silverTier) {
        CommonFunc::showAlert("您尚未达到白银等级\n无法使用烟花！");
    } else {
        KXTrackTool::trackEvent(KX_TRACK_LABEL_FIREWORK);
        auto* popup = new ui::Popup(this, new KXUseFireController, KXUseFireController::contentSizeInPopup);
        ui::layer(popup->panel()).setClipRadius(4);
        popup->present();
    }
}

void MPLiveController::useGoogleAd() {
    // Length and type are read once, before the question, and captured by value: the request then
    // asks for the seconds that the host has agreed to, even if the global values change while the
    // question is open.
    const qint64 seconds = KXGlobalObject::sharedKXGlobalObject().adTime;
    const auto type = static_cast<qint64>(KXGlobalObject::sharedKXGlobalObject().adType);
    KXTrackTool::trackEvent(KX_TRACK_LABEL_GOOGLEAD);
    confirm("开启广告", QString("是否要在客户端开启%1秒的视频广告").arg(seconds), [seconds, type] {
        // None of the three callbacks captures the room, so a reply that arrives after it has
        // closed touches nothing of it.
        KXAPITool::startGoogleAd(
            type, seconds, 0,
            {.success = [](const ApiReply&) { CommonFunc::showAlert("广告开启成功"); },
             .error = [](const ApiReply& reply) { CommonFunc::showAlert(reply.message()); },
             .failure = [](const RequestFailure&) { CommonFunc::showAlert("网络错误，无法开启广告"); }});
    });
}

void MPLiveController::showBlockUserView() {
    // Unlike the more menu, the list is built anew at each opening, with a frame from the page's
    // present size.
    sheetPopup(new KXBlockUserView(sheetFrame(muteListHeight)))->present();
}

}  // namespace kx
