/*
 * Runs a live from the screen, from a short standby to the pop off the navigation stack. Loading
 * builds the page, joins the chat and sets a timer, which then hands the stored grant to the
 * shared recorder. Chat events flow into the barrage view and, in the background, into
 * notifications. Every way out passes through stopRecording, either from stopScreenLive or from
 * the destructor, and mode_ keeps the two from stopping the same live twice.
 */
#include "app/Classes/Live/Controllers/ScreenLive/ScreenLiveController.h"

#include <utility>

#include "app/Classes/Live/Controllers/ScreenLive/ScreenRecorder.h"
#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Datas/KXGlobalObject.h"
#include "platform/device/Machine.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/core/Calls.h"
#include "ui/pages/Navigation.h"

namespace kx {
namespace {

constexpr std::chrono::milliseconds startDelay{800};
constexpr std::chrono::milliseconds popDelay{500};

}  // namespace

// The recorder outlives the room, which may also go because the sign-in has ended.
ScreenLiveController::~ScreenLiveController() {
    // After stopScreenLive the mode is stopped, and before the start it is opened; in both cases
    // there is no recording left for the destructor to end.
    if (mode_ == Mode::started) {
        stopRecording();
    }
}

void ScreenLiveController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0x029AEE));
    loadImageView_ = new ui::ImageView(this, isLandscape() ? "bg_livestandby_2" : "bg_livestandby_1");
    addHeaderAndBottomBar();
    hideBtn_ = addBottomButton("ic_barrage_normal", [this] { showBarrageBtnClick(); });
    hideBtn_->setPicture("ic_barrage_turnoff", ui::Button::State::selected);
    barrageView_ = new MPBarrageView(this, rect());

    becomeChatDelegate();
    loadRoomInfo();
    DeviceTool::toFullScreen(isLandscape());
    nextStep_.start(startDelay, [this] { startScreenLive(); });
}

void ScreenLiveController::layoutSubviews() {
    // The base page goes first, because the heights of the bottom bar and header are used below.
    LiveRoomPage::layoutSubviews();
    loadImageView_->setCenter({width() / 2, height() / 2});
    barrageView_->setGeometry(rect().marginsRemoved({10, 60, 80, bottomView()->height()}));
    // The list begins beside the header's lower edge, over which no gift banner may lie.
    barrageView_->keepGiftsBelow(bottom(userHeaderView()) - barrageView_->y());
}

// Without room info the live cannot go on, so the answer to the alert ends it. This works before
// the start too, as stopScreenLive accepts any mode but stopped.
void ScreenLiveController::showCloseRoomAlert() {
    CommonFunc::showAlert("提示", "加载直播间信息失败, 请稍后重试",
                          ui::guarded(this, [this](int) { stopScreenLive(); }));
}

void ScreenLiveController::startScreenLive() {
    // Set before the recorder is called, so that a room destroyed from here on stops it.
    mode_ = Mode::started;
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    global.startRecordDataFlow();
    global.isRecordScreen = true;
    const MPLiveModel grant = global.liveModel.value_or(MPLiveModel());
    // Both values go into one arg call, which fills the places in a single pass; a "%2" inside the
    // first value would stay plain text.
    ScreenRecorder::sharedScreenRecorder().startWithPublishURL(
        QString("%1/%2&emlogo=0").arg(grant.rtmpUrl(), grant.videoId),
        global.orientationType == OrientationType::portrait, this);
}

void ScreenLiveController::confirmStopLive() {
    confirm("提示", "是否要退出直播?", [this] { stopScreenLive(); });
}

void ScreenLiveController::stopScreenLive() {
    // The first call switches the mode and goes on; a repeated one, say from a second alert,
    // returns here and so cannot pop another page.
    if (std::exchange(mode_, Mode::stopped) == Mode::stopped) {
        return;
    }
    CommonFunc::showLoadingMessage("正在停止直播", this);
    stopRecording();
    barrageView_->destroy();
    leaveRoom();
    // The same timer carries the delayed start, so leaving within the first 800 ms takes it over
    // for the way out.
    nextStep_.start(popDelay, [this] {
        CommonFunc::clearAllMessages(this);
        DeviceTool::toFullScreen(false);
        // The page may already be off the stack when the delay ends.
        if (ui::Navigation* stack = navigation()) {
            stack->pop();
        }
    });
}

void ScreenLiveController::stopRecording() {
    KXGlobalObject::sharedKXGlobalObject().isRecordScreen = false;
    ScreenRecorder::sharedScreenRecorder().stopRecorder();
}

void ScreenLiveController::showBarrageBtnClick() {
    // Selected means hidden: the first tap selects the button and hides the list, the second
    // brings it back.
    hideBtn_->setSelected(!hideBtn_->isSelected());
    barrageView_->setHidden(hideBtn_->isSelected());
}

void ScreenLiveController::showNotification(const QString& text) const {
    // All three must hold: a current window, isShowPush and the background state. In front, the
    // host sees the list itself.
    const bool isInBackground =
        platform::machine().applicationState.get() == platform::ApplicationState::background;
    if (ui::Window* window = ui::Window::current(); window && isShowPush && isInBackground) {
        window->showNotification(text, "查看");
    }
}

void ScreenLiveController::didRecivedBarrage(const QJsonObject& command, const QString& text, const QColor&) {
    barrageView_->addMessage(command, MessageType::chat);
    showNotification(safeStringValueForKey(command, "fromname") + ":" + text);
}

void ScreenLiveController::didRecivedGift(const QJsonObject& command, const QString& text) {
    // Switched off, it drops the list entry as well as the notification; chat lines have no such
    // switch for the list.
    if (isShowGift) {
        barrageView_->addMessage(command, MessageType::gift);
        showNotification(text);
    }
}

void ScreenLiveController::didRecivedWelcome(const QJsonObject& command, const QString& text) {
    if (isShowGift) {
        barrageView_->addMessage(command, MessageType::welcome);
        showNotification(text);
    }
}

void ScreenLiveController::didLoginBarrageServer(const QJsonObject& answer) {
    barrageView_->addMessage(answer, MessageType::greeting);
}

}  // namespace kx
