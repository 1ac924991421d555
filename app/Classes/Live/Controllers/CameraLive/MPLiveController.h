// The room of a live from the camera: the preview, the publishing, and the chat over the picture. It is
// presented, and dismisses itself. Camera and microphone are held until it is freed. Main thread, which its
// entry points check.
//
//     prepare ──> live ──> ended (the summary) ──> closed
//
// During a live the host may take a viewer in as co-host (link-mic). The camera then goes to the framework,
// which publishes the host's stream, plays the co-host's into a tile and has both mixed into the live's push
// address; the push kit stops once the mix is published. The hand-over of the camera is the only work of the
// room off the main thread. Link-mic's state is one machine (LinkMicFlow.h), moved only by linkMicEvent().
#pragma once

#include <QJsonArray>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include <KeluLiveRoom/KeluModels.h>

#include "app/Classes/Live/Controllers/CameraLive/LinkMicFlow.h"
#include "app/Classes/Live/Controllers/LiveRoomPage.h"
#include "app/Classes/Live/LinkMic/MPApplyLinkView.h"
#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "app/Classes/Live/Overlays/Room/MPLiveDetailView.h"
#include "app/Classes/Live/Overlays/Room/MPLiveMoreView.h"
#include "app/Classes/Live/Views/MPCameraView.h"
#include "app/Classes/Live/Views/MPLiveCameraControlBar.h"
#include "app/Classes/Live/Views/MPPrepareLive.h"
#include "app/LiveKit/JXLiveSession.h"
#include "platform/core/SerialQueue.h"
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
class MPLinkMicBtn;
class MPOffAirView;

class MPLiveController : public LiveRoomPage,
                         public JXLiveSessionDelegate,
                         public MPPrepareLiveDelegate,
                         public MPLiveCameraControlBarDelegate,
                         public MPCameraViewDelegate,
                         public MPLiveMoreViewDelegate,
                         public MPLiveDetailDelegate,
                         public MPApplyLinkViewDelegate,
                         public MPPreviewDelegate {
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
    void didRecivedLinkMic(const QJsonObject& command) override;
    void showLinkMicList();
    /// Made at the first use, off and without applicants.
    MPLinkMicBtn* linkMicBtn();
    MPApplyLinkView* applyLinkView();
    void ignoreUser(MPApplyUserCell* sender, const MPLinkUser& user) override;
    void allowUser(MPApplyUserCell* sender, const MPLinkUser& user) override;
    void kickUser(MPApplyUserCell* sender, const MPLinkUser& user) override;
    void linkMicSwitchDidChange(bool on) override;
    void onPreviewClose(const QJsonObject& viewInfo) override;

    // The framework's reports, on the main queue: MPLiveControllerHandOver.cpp and
    // MPLiveControllerCoHosts.cpp.
    void onPublishStateUpdate(int state, const QString& streamID);
    void onPlayStateUpdate(int state, const QString& streamID);
    void onVideoSizeChangedTo(platform::Size size, const QString& streamID);
    void onMixStreamConfigUpdate(int error, const QString& mixStreamID, const KeluStreamUrls& streamInfo);

    /// From the framework's room login until link-mic stops or gives the camera back.
    bool isLMReady() const { return isInFrameworkRoom(linkMicState_); }
    LinkMicState linkMicState() const { return linkMicState_; }
    /// The co-host's tile of that stream; null for none.
    MPPreview* getViewByStreamId(const QString& streamId) const;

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
    /// The notice that stays once the publisher has given up, until the host tries again or ends the live.
    void showOffAir();
    void hideOffAir();
    /// The live has reached the ingest: from its first time on, the summary counts its length.
    void noteOnAir();
    /// A new publisher at the grant's address, in place of one that has given up.
    void retryLive();

    // MPLiveControllerCamera.cpp
    void showCameraView();
    void zoomBy(double factor);

    // MPLiveControllerChat.cpp
    void addMessage(const QJsonObject& command, MessageType type);
    void addMessageTip(const QString& text, const QColor& color);
    void didUseFirework(const QJsonObject& answer);

    // MPLiveControllerControls.cpp
    void addLiveControls();
    /// Above the speed badge, or above the co-hosts' tiles, which it must not cover, in the same column.
    void placeFireworkTip();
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
    void addLinkMicButton();
    void didRecivedLMStatus(qint64 status);
    void didRecivedLMList(const QJsonObject& command);
    /// The stop sequence, from the state that the live stopped in.
    void stopLMLive(LinkMicState from);

    // MPLiveControllerLinkMicFlow.cpp
    /// Whether the present state takes the event; one log line if not.
    bool expectsLinkMic(LinkMicEvent event) const;
    /// What the chat log-in announces: whether viewers may apply.
    bool isLinkMicSwitchOn() const;
    /// The one place where link-mic's state changes. An event that the state does not expect is logged and
    /// changes nothing.
    bool linkMicEvent(LinkMicEvent event, const LinkMicFacts& facts = {});
    void runLinkMicStep(LinkMicStep step, LinkMicState from, const LinkMicFacts& facts);

    // MPLiveControllerHandOver.cpp
    class LinkMicEvents;
    /// Where the camera changes hands, one step after the other. Made at the first hand-over.
    platform::SerialQueue& cameraQueue();
    /// For good: the waits on the camera's queue end, and a give-back that has not yet ended leaves the push
    /// kit as it is. The live has stopped, or the room goes.
    void endCameraWork() { cameraWork_.request_stop(); }
    void initKeluConfig();
    /// A kit that is still being given the camera back is as good as running.
    void perpareKeluLive(LinkMicState from);
    /// Lets go of the view and, if the framework has been given it, of the camera.
    void endFrameworkPreview(bool isCameraWithFramework);
    /// On the main thread, once the camera's earlier steps have been made. Nothing once the room has gone.
    void afterCameraSteps(std::function<void()> step);
    void joinLinkMicChannel();
    void didJoinLinkMicChannel(int error, const QString& channel);
    void startKeluLive();
    void sendPublishRecord(bool published, double elapsedMs);
    /// After a refused login or a failed first publish: the framework lets go, and the push kit's frames
    /// flow again over its link, which stayed open.
    void giveCameraBack();
    /// The kit has the camera again, or has been left without it by the stop.
    void didGiveCameraBack();
    /// At a stop during a give-back: the kit stays stopped, and the camera free.
    void keepCameraFreeAfterGiveBack();

    // MPLiveControllerCoHosts.cpp
    bool createStream(const QJsonObject& record);
    MPPreview* createTile(const QJsonObject& record);
    /// The chat's lines and the fireworks' badge keep clear of the co-hosts' tiles.
    void fitChatBesideTiles();
    /// Where the co-hosts' tiles lie together; none while no tile shows.
    std::optional<QRect> tilesFrame() const;
    bool createPlayStream(const QString& streamId, MPPreview* view);
    /// Answers whether another co-host had to leave the box.
    bool takeBoxFor(const QString& streamId);
    void removeStream(const QJsonObject& record);
    /// As removeStream, but leaves the chat and the mix to the caller.
    void dropStream(const QString& streamId);
    void createStreams();
    void removeStreams();
    void updateStreamList(const QJsonArray& list);
    /// Sends the whole layout of the mix, the host below and each co-host in the corner, unless it is the
    /// layout sent last.
    void updateStreamInfo();
    /// For a mix that starts anew, or holds something else.
    void forgetMixLayout();

    Phase phase_;
    /// Shared with the camera's queue, whose jobs let go of it on the main queue.
    std::shared_ptr<JXLiveSession> session_;
    platform::Subscription applicationState_;

    ui::VideoView* preview_ = nullptr;
    MPPrepareLive* prepareLiveView_ = nullptr;  ///< Only before the live.
    // Null before the live.
    MPLikeView* likeView_ = nullptr;
    ui::Button* hideBtn_ = nullptr;
    MPFireworkTip* fireworkTip_ = nullptr;
    MPBarrageView* barrageView_ = nullptr;
    MPLiveDetailView* detailView_ = nullptr;
    MPOffAirView* offAirView_ = nullptr;  ///< Made when the publisher first gives up.
    // Made when they are first shown.
    MPCameraView* cameraView_ = nullptr;
    MPLiveMoreView* liveMoreView_ = nullptr;

    // For the summary.
    /// When this live first reached the ingest, by the push kit or by the framework's mix; in seconds since
    /// 1970. None while it has not.
    std::optional<double> onAirSince_;
    qint64 maxCnt_ = 0;
    qint64 liveTime_ = 0;  ///< Seconds.
    QString trafficUse_;

    /// The room's rule, fixed when it opens: whatever the host's stored switch says, this room may offer
    /// link-mic.
    bool isLinkMicOffered_ = false;
    LinkMicState linkMicState_ = LinkMicState::off;
    platform::Size videoSize_;  ///< The mix's canvas.
    /// The inputs last handed to the framework, while the mix is thought to hold them.
    std::optional<std::vector<KeluMixStreamInfo>> sentMixInputs_;
    MPLinkMicBtn* linkMicBtn_ = nullptr;
    MPApplyLinkView* applyLinkView_ = nullptr;
    /// The framework holds its delegates weakly; this one lives with the room.
    std::shared_ptr<LinkMicEvents> linkMicEvents_;
    std::stop_source cameraWork_;
    /// The room drains it as it goes, before anything that its jobs may reach is freed.
    std::unique_ptr<platform::SerialQueue> cameraQueue_;
};

}  // namespace kx
