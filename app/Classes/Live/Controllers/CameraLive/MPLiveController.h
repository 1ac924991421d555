// The room of a live from the camera: the preview, the publishing, and the chat over the picture. It is
// presented, and dismisses itself. Camera and microphone are held until it is freed. Main thread.
//
//     prepare ──> live ──> ended (the summary) ──> closed
#pragma once

#include <memory>

#include "app/Classes/Live/Controllers/LiveRoomPage.h"
#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "app/Classes/Live/Overlays/Room/MPLiveDetailView.h"
#include "app/Classes/Live/Overlays/Room/MPLiveMoreView.h"
#include "app/Classes/Live/Views/MPCameraView.h"
#include "app/Classes/Live/Views/MPLiveCameraControlBar.h"
#include "app/Classes/Live/Views/MPPrepareLive.h"
#include "app/LiveKit/JXLiveSession.h"
#include "platform/core/Subscription.h"
#include "platform/device/Machine.h"

namespace ui {
class Popup;
class VideoView;
}  // namespace ui

namespace kx {

class MPBarrageView;
class MPFireworkTip;
class MPLikeView;

class MPLiveController : public LiveRoomPage,
                         public JXLiveSessionDelegate,
                         public MPPrepareLiveDelegate,
                         public MPLiveCameraControlBarDelegate,
                         public MPCameraViewDelegate,
                         public MPLiveMoreViewDelegate,
                         public MPLiveDetailDelegate {
public:
    /// To prepare is to show the preview only, until the host starts from there. Otherwise KXGlobalObject
    /// holds the push grant already.
    explicit MPLiveController(bool isPrepare = false);
    ~MPLiveController() override;

    /// Made, and capturing, from its first use on.
    JXLiveSession& session();

    // The life cycle: MPLiveController.cpp.
    void startLiveBtnClick() override;
    void closePrepareLive() override;
    void confirmStopLive() override;
    void stopLive();
    void closeLiveView() override;

    // Publishing: MPLiveControllerPush.cpp.
    /// Does nothing before the live and after it.
    void startLive();
    void liveSessionLiveStateDidChange(JXLiveSession& session, JXLiveState state) override;
    void liveSessionDebugInfo(JXLiveSession& session, const JXLiveDebug& debugInfo) override;
    void liveSessionErrorCode(JXLiveSession& session, JXLiveErrorCode code) override;

    // The camera: MPLiveControllerCamera.cpp.
    void changeCameraPos() override;
    void changeFlash() override;
    void changeMirror() override;
    void changeBeauty() override { showCameraView(); }
    void didBeautyStatusChanged(bool on) override;
    void updateBeautyLevel(double level) override;
    void updateBrightLevel(double level) override;
    void filterDidSelect(const std::shared_ptr<ImageFilter>& filter, int index) override;

    // The chat: MPLiveControllerChat.cpp.
    void didRecivedBarrage(const QJsonObject& command, const QString& text, const QColor& color) override;
    void didRecivedGift(const QJsonObject& command, const QString& text) override;
    void didRecivedWelcome(const QJsonObject& command, const QString& text) override;
    void didRecivedBlockUserNotify(const QJsonObject& command) override;
    void didRecivedCntChange(qint64 count) override;
    void didRecivedLike(const QJsonObject& command) override;
    void didRecivedFirework(const QJsonObject& command) override;
    void didRecivedTimeGift(const QJsonObject& command) override;
    void didRecivedNotice(const QJsonObject& command, const QString& text) override;
    void didRecivedWarningRoom(const QJsonObject& command) override;
    void didRecivedErrorCode(const QString& code) override;
    void didRecivedTips(const QJsonObject& command) override;
    void didBarrageStatusChanged(BarrageState state) override;

    // The controls and menus: MPLiveControllerControls.cpp.
    void liveMoreItemSelected(MPLiveMoreItemCell* cell, LiveMoreItem index) override;

    // Link-mic: MPLiveControllerLinkMic.cpp.
    void didLoginBarrageServer(const QJsonObject& answer) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void layoutSubviews() override;
    void showCloseRoomAlert() override;
    void roomInfoDidFail() override { showCloseRoomAlert(); }

private:
    enum class Phase { prepare, live, ended, closed };

    // MPLiveController.cpp
    void initData();
    void enterLiveMode();
    void applicationStateDidChange(platform::ApplicationState state);
    void showLiveDetail();
    void destroy();
    void showToast(const QString& text);
    static void startRecordTrafficUse();
    void endRecordTrafficUse();
    static void updateUseRich();

    // MPLiveControllerPush.cpp
    void resumeCapture();
    void stopPublishing();
    void showPushState(JXLiveState state);

    // MPLiveControllerCamera.cpp
    void showCameraView();
    void zoomBy(double factor);

    // MPLiveControllerChat.cpp
    void addMessage(const QJsonObject& command, MessageType type);
    void addMessageTip(const QString& text, const QColor& color);
    void didUseFirework(const QJsonObject& answer);

    // MPLiveControllerControls.cpp
    void addLiveControls();
    void stopOverlays();
    /// A strip of that height along the bottom of the page.
    QRect sheetFrame(int sheetHeight) const;
    /// A popup at the bottom, not yet presented. Its size is for the sheet to set.
    ui::Popup* sheetPopup(ui::Page* sheet);
    void showLiveBarrage();
    void showLiveMoreView();
    void useFireWork();
    void useGoogleAd();
    void showBlockUserView();

    // MPLiveControllerLinkMic.cpp
    void checkLinkMic();
    void stopLMLive();

    Phase phase_;
    std::unique_ptr<JXLiveSession> session_;
    platform::Subscription applicationState_;

    ui::VideoView* preview_ = nullptr;
    MPPrepareLive* prepareLiveView_ = nullptr;  ///< Only before the live.
    // Null before the live.
    MPLikeView* likeView_ = nullptr;
    ui::Button* hideBtn_ = nullptr;
    MPFireworkTip* fireworkTip_ = nullptr;
    MPBarrageView* barrageView_ = nullptr;
    MPLiveDetailView* detailView_ = nullptr;
    // Made when they are first shown.
    MPCameraView* cameraView_ = nullptr;
    MPLiveMoreView* liveMoreView_ = nullptr;

    // For the summary.
    qint64 maxCnt_ = 0;
    qint64 liveTime_ = 0;  ///< Seconds.
    QString trafficUse_;

    bool isLinkMicOffered_ = false;  ///< In this room, whatever the host's stored switch says.
    bool isLMReady_ = false;         ///< Link-mic holds the camera, and the push kit must leave it alone.
};

}  // namespace kx
