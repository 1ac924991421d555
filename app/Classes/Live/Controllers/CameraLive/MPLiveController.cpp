/*
 * Takes the room from its opening to its dismissal, with phase_ deciding which calls still take
 * effect. A room opened to prepare waits for the grant that startLiveBtnClick() asks for, while
 * one opened for a live starts by itself after a short delay; both pass through enterLiveMode()
 * before startLive(). stopLive() settles the summary's figures and leaves the page up, and
 * closeLiveView() lets go of the chat and dismisses it.
 */
#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"

#include <utility>

#include "app/Classes/Live/Overlays/Like/MPLikeView.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/controls/VideoView.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Toast.h"

namespace kx {
namespace {

/// The time that the page takes to turn and slide in.
constexpr std::chrono::milliseconds startDelay{300};
constexpr std::chrono::milliseconds summaryDelay{500};
constexpr std::chrono::seconds toastDuration{3};
constexpr int toastFontSize = 12;

}  // namespace

// Sets the phase only; viewDidLoad() reads it to choose between the prepare page and the live.
MPLiveController::MPLiveController(bool isPrepare) : phase_(isPrepare ? Phase::prepare : Phase::live) {}

// A room may also go without having been closed, when the sign-in ends. A give-back that still waits for the
// camera ends here, and so do the camera's jobs: none may outlive the room into the process's exit.
MPLiveController::~MPLiveController() {
    // The stop request comes before the reset: the queue is drained as it goes, and a job still
    // waiting for the camera would hold that up.
    endCameraWork();
    cameraQueue_.reset();
    stopPublishing();
    // Another object may have become the delegate since, and must keep both its place and its
    // socket.
    if (BarrageTool::sharedBarrageTool().barrageDelegate() == this) {
        BarrageTool::sharedBarrageTool().setBarrageDelegate(nullptr);
        BarrageTool::sharedBarrageTool().closeSocket();
    }
    logInfo("退出直播间");
}

void MPLiveController::viewDidLoad() {
    initData();
    preview_ = new ui::VideoView(this);
    applicationState_ = platform::machine().applicationState.watch(
        [this](platform::ApplicationState state) { applicationStateDidChange(state); });
    if (phase_ == Phase::prepare) {
        prepareLiveView_ = new MPPrepareLive(this);
        prepareLiveView_->delegate = this;
    } else {
        enterLiveMode();
        ui::after(this, startDelay, [this] { startLive(); });
    }
}

void MPLiveController::initData() {
    DeviceTool::toFullScreen(isLandscape());
    setBackgroundColor(Qt::black);
    ui::Toast::setFontSize(toastFontSize);
    becomeChatDelegate();
    startRecordTrafficUse();
    updateUseRich();
    checkLinkMic();
}

void MPLiveController::enterLiveMode() {
    phase_ = Phase::live;
    loadRoomInfo();
    addLiveControls();
}

void MPLiveController::viewWillAppear() {
    LiveRoomPage::viewWillAppear();
    resumeCapture();
}

void MPLiveController::viewDidDisappear() {
    CommonFunc::clearAllMessages(this);
}

void MPLiveController::applicationStateDidChange(platform::ApplicationState state) {
    // Tests session_ itself, because session() would make one and begin capturing.
    if (!session_) {
        return;
    }
    if (state == platform::ApplicationState::background) {
        logInfo("进入后台");
        return;
    }
    DeviceTool::toFullScreen(isLandscape());
    // During link-mic the framework has the camera, and then publishes the mix at the live's address.
    if (!isCameraHandedOver(linkMicState_)) {
        // In the prepare phase this brings back only the picture, as startLive() does nothing
        // before the live.
        resumeCapture();
        startLive();
    }
}

void MPLiveController::showCloseRoomAlert() {
    CommonFunc::showAlert("提示", "进入直播间失败", ui::guarded(this, [this](int) { closeLiveView(); }));
}

void MPLiveController::showToast(const QString& text) {
    ui::Toast::open(this, text, toastDuration);
}

void MPLiveController::startLiveBtnClick() {
    platform::assertOn(platform::mainQueue());
    if (phase_ != Phase::prepare) {
        return;
    }
    CommonFunc::showLoadingMessage("正在准备直播", this);
    const auto granted = [this](const ApiReply& reply) {
        CommonFunc::clearAllMessages(this);
        // Stored before the live starts, which finds its push grant in KXGlobalObject whichever
        // way the room was opened.
        KXGlobalObject::sharedKXGlobalObject().liveModel = fromJson<MPLiveModel>(reply.data());
        std::exchange(prepareLiveView_, nullptr)->remove();
        enterLiveMode();
        startLive();
    };
    // After a refusal or a timeout the phase is still prepare, so the host can try again from the
    // same page.
    const auto refused = [this](const ApiReply& reply) {
        CommonFunc::clearAllMessages(this);
        CommonFunc::showAlert(reply.message());
        prepareLiveView_->restoreControls();
    };
    const auto failed = [this](const RequestFailure&) {
        CommonFunc::showMessage("获取直播码超时", this);
        prepareLiveView_->restoreControls();
    };
    KXAPITool::startLive({.owner = this, .success = granted, .error = refused, .failure = failed});
}

void MPLiveController::closePrepareLive() {
    platform::assertOn(platform::mainQueue());
    CommonFunc::clearAllMessages(this);
    confirm("提示", "确定要结束预览吗?", [this] { closeLiveView(); });
}

void MPLiveController::confirmStopLive() {
    platform::assertOn(platform::mainQueue());
    CommonFunc::clearAllMessages(this);
    confirm("提示", "确定要结束直播吗?", [this] { stopLive(); });
}

void MPLiveController::stopLive() {
    platform::assertOn(platform::mainQueue());
    if (phase_ != Phase::live) {
        return;
    }
    // Changed before anything is torn down: a second stop returns above, and startLive() has no
    // effect from here on.
    phase_ = Phase::ended;
    // Every state but ended takes this event, and ended takes none, so a framework report that
    // arrives later no longer moves link-mic.
    linkMicEvent(LinkMicEvent::stopped);
    stopPublishing();
    // No report of the push kit will take a "正在连接服务器" away from now on.
    CommonFunc::clearAllMessages(this);
    stopOverlays();
    hideOffAir();
    // A live that reached no ingest was seen by nobody, however long the room was open; one that first
    // reached it on a retry counts from then, as the header's clock does.
    const double clockBase = userHeaderView()->publishedTime;
    // With a clock base of 1000 and the time now 1090.7, the length is 90: the cast drops the
    // fraction. A base of 0 means that the clock never started, and gives 0.
    liveTime_ = onAirSince_ && clockBase > 0 ? static_cast<qint64>(secondsSince1970() - clockBase) : 0;
    // Writes the traffic text that showLiveDetail() reads when the delay is over.
    endRecordTrafficUse();
    KXAPITool::stopLive();
    ui::after(this, summaryDelay, [this] { showLiveDetail(); });
}

void MPLiveController::showLiveDetail() {
    detailView_->setLiveDetail(liveTime_, maxCnt_, trafficUse_);
    // A length of 0 also fits a live of less than a second, so the view is told separately whether
    // the ingest was reached.
    detailView_->setBroadcast(onAirSince_.has_value());
    detailView_->show();
}

void MPLiveController::closeLiveView() {
    platform::assertOn(platform::mainQueue());
    // Closes from any phase, but once: a second call finds closed and returns before it can
    // dismiss the page again.
    if (std::exchange(phase_, Phase::closed) == Phase::closed) {
        return;
    }
    // Dropping the watch first keeps a return to the foreground from resuming capture during the
    // teardown.
    applicationState_ = {};
    destroy();
    DeviceTool::toFullScreen(false);
    dismiss();
}

void MPLiveController::destroy() {
    stopPublishing();
    // likeView_ stands for all the live's overlays, which a room closed from the preview never
    // made. After a stop with its summary, stopOverlays() runs here a second time and has to bear
    // that.
    if (likeView_) {
        likeView_->stopTimer();
        stopOverlays();
    }
    BarrageTool::sharedBarrageTool().setBarrageDelegate(nullptr);
    leaveRoom();
    BarrageTool::sharedBarrageTool().resetBarrageData();
    KXGlobalObject::saveData();
}

void MPLiveController::startRecordTrafficUse() {
    KXGlobalObject::sharedKXGlobalObject().startRecordDataFlow();
    KXGlobalObject::sharedKXGlobalObject().isRecordScreen = false;
}

void MPLiveController::endRecordTrafficUse() {
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    // A start time of 0 means that no recording is open. It is set back to 0 below, so that the
    // same traffic is not counted twice.
    if (global.startTime == 0) {
        trafficUse_ = "暂无记录";
        return;
    }
    global.endRecordDataFlow();
    trafficUse_ = CommonFunc::bytesToAvaiUnit(global.useDataFlow);
    global.startTime = 0;
    global.startDataFlow = 0;
}

void MPLiveController::updateUseRich() {
    const auto& global = KXGlobalObject::sharedKXGlobalObject();
    if (global.isLogin && global.user()) {
        // The handler captures the user and nothing of the room, so the reply does not need the
        // room to be there still.
        KXAPITool::getUserRich({.success = [user = global.user()](const ApiReply& reply) {
            user->rich = fromJson<KXUserRich>(reply.payload());
        }});
    }
}

}  // namespace kx
