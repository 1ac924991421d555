/*
 * Keeps what a live room shows around its picture, and leads from the user's room id to a running
 * chat. A subclass builds the views with addHeaderAndBottomBar(), registers with
 * becomeChatDelegate() and calls loadRoomInfo(); the views come first, because the reply writes
 * into the header. The reply is stored in KXGlobalObject, starts the header's clock and is handed
 * to the shared BarrageTool, whose viewer counts return through didRecivedCntChange(). leaveRoom()
 * ends all of this, including a request that is still open.
 */
#include "app/Classes/Live/Controllers/LiveRoomPage.h"

#include "app/Classes/Live/Overlays/Room/MPOnlineView.h"
#include "app/Classes/Live/Views/MPSpeedView.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "ui/controls/Button.h"
#include "ui/core/Calls.h"

namespace kx {
namespace {

constexpr int bottomBarHeight = 44;
constexpr int buttonSide = 34;
constexpr int gap = 10;
constexpr QSize badgeSize{80, 24};
constexpr int confirmButton = 1;

}  // namespace

bool LiveRoomPage::isLandscape() {
    return KXGlobalObject::sharedKXGlobalObject().orientationType == OrientationType::landscape;
}

// Wall-clock time with its fraction, so it can jump when the device's clock is set.
double LiveRoomPage::secondsSince1970() {
    return std::chrono::duration<double>(platform::clock::wallNow().time_since_epoch()).count();
}

ui::Orientations LiveRoomPage::supportedInterfaceOrientations() const {
    return isLandscape() ? ui::Orientations::landscape : ui::Orientations::portrait;
}

void LiveRoomPage::confirm(const QString& title, const QString& message, std::function<void()> confirmed) {
    CommonFunc::showConfirm(title, message, ui::guarded(this, [confirmed = std::move(confirmed)](int index) {
                                if (index == confirmButton) {
                                    confirmed();
                                }
                            }));
}

void LiveRoomPage::viewWillAppear() {
    if (ui::Window* window = ui::Window::current()) {
        // Read before the change, because viewWillDisappear() gives this value back to the window.
        earlierStatusBarStyle_ = window->statusBarStyle();
        window->setStatusBarStyle(ui::StatusBarStyle::light);
    }
}

void LiveRoomPage::viewWillDisappear() {
    if (ui::Window* window = ui::Window::current()) {
        window->setStatusBarStyle(earlierStatusBarStyle_);
    }
}

void LiveRoomPage::addHeaderAndBottomBar() {
    userHeaderView_ = new MPUserHeaderView(this);
    userHeaderView_->delegate = this;
    onlineView_ = new MPOnlineView(this, {QPoint(114, 45), badgeSize});
    bottomView_ = new View(this);
    speedView_ = new MPSpeedView(bottomView_);
    speedView_->startCalcSpeed();
}

void LiveRoomPage::placeInBottomBar(QWidget* button) {
    // Call order fixes the place: the first button gets x = 10, the second 54, the third 98, all
    // at y = (44 - 34) / 2 = 5.
    const int x = gap + bottomButtonCount_++ * (buttonSide + gap);
    button->setGeometry(x, (bottomBarHeight - buttonSide) / 2, buttonSide, buttonSide);
}

ui::Button* LiveRoomPage::addBottomButton(const QString& picture, std::function<void()> onClick) {
    auto* button = ui::Button::withPicture(bottomView_, picture, std::move(onClick));
    placeInBottomBar(button);
    return button;
}

void LiveRoomPage::layoutSubviews() {
    // Layout may run before the views are built. They are all made in one call, so testing one
    // covers the others.
    if (!userHeaderView_) {
        return;
    }
    userHeaderView_->setGeometry(0, ui::theme::statusBarHeight, width(), 64);
    bottomView_->setGeometry(0, height() - bottomBarHeight, width(), bottomBarHeight);
    // In the bottom bar's own coordinates: y = 44 - 5 - 24 = 15, and in a page 375 wide x = 375 -
    // 10 - 80 = 285.
    speedView_->setGeometry(
        {QPoint(width() - gap - badgeSize.width(), bottomBarHeight - 5 - badgeSize.height()), badgeSize});
}

void LiveRoomPage::becomeChatDelegate() {
    BarrageTool::sharedBarrageTool().reset();
    BarrageTool::sharedBarrageTool().setBarrageDelegate(this);
}

void LiveRoomPage::didRecivedCntChange(qint64 count) {
    if (userHeaderView_) {
        onlineView_->setOnline(count);
        userHeaderView_->setMPOnline(count);
    }
}

void LiveRoomPage::loadRoomInfo() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    const QString roomId = user ? user->roomId : QString();
    if (!isRoomAvailable(roomId)) {
        return;
    }
    const auto loaded = [this](const ApiReply& reply) {
        // Checked before roomInfo is touched, so a reply without an id leaves the stored room as
        // it was.
        if (isRoomAvailable(safeStringValueForKey(reply.data(), "id"))) {
            auto& info = KXGlobalObject::sharedKXGlobalObject().roomInfo;
            info = fromJson<KXRoomInfo>(reply.data());
            setLiveInfo(*info);
        }
    };
    const auto failed = [this](const auto&) { roomInfoDidFail(); };
    // The owner is a member and not the page, so leaveRoom() can drop the reply while the page is
    // still there.
    KXAPITool::loadRoomInfo(
        roomId, {.owner = roomInfoRequest_, .success = loaded, .error = failed, .failure = failed});
}

bool LiveRoomPage::isRoomAvailable(const QString& roomId) {
    // More than a test: an empty id also brings up the alert, so callers just return.
    if (isEmptyString(roomId)) {
        showCloseRoomAlert();
        return false;
    }
    return true;
}

void LiveRoomPage::setLiveInfo(const KXRoomInfo& info) {
    userHeaderView_->setMPLiveInfo(info);
    // The start is the moment the reply is handled, not a time from the info, and it is set before
    // the timer runs.
    userHeaderView_->publishedTime = secondsSince1970();
    userHeaderView_->startLiveTimer();
    BarrageTool::sharedBarrageTool().loadBarrageServerInfo(info);
    BarrageTool::sharedBarrageTool().loadChatRoomInfo(info.uid);
}

void LiveRoomPage::leaveRoom() {
    // Comes first, so that a late reply can't reach setLiveInfo() and connect the chat again after
    // closeSocket().
    roomInfoRequest_.revoke();
    if (userHeaderView_) {
        speedView_->stopCalcSpeed();
        userHeaderView_->stopLiveTimer();
    }
    BarrageTool::sharedBarrageTool().closeSocket();
}

}  // namespace kx
