// Link-mic's hand-over of the camera: from the push kit to the framework, the framework's room login and its
// publish into the mix, and the way back to the push kit when either fails.
#include <chrono>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Timer/AppProfileTimer.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/AppLogger.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "platform/capture/Camera.h"
#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/core/ThreadCheck.h"
#include "platform/device/Machine.h"
#include "ui/controls/VideoView.h"

namespace kx {
namespace {

constexpr auto profileName = "profile_vchat";
constexpr auto publishTitle = "直播标题";
constexpr int avPreset = 3;  ///< 360 x 640 at 15 frames a second.
constexpr int beautyFeatures = 1;
// On a busy machine the framework's capture thread has taken more than five seconds to let go.
constexpr auto cameraReleaseTimeout = std::chrono::seconds(15);

/// The framework lets go of the camera on a thread of its own, some time after it has been asked to. Whether
/// the camera's work is still wanted.
bool awaitFreeCamera(const std::stop_token& wanted) {
    if (!platform::Camera::waitUntilFree(cameraReleaseTimeout, wanted) && !wanted.stop_requested()) {
        logInfo("摄像头仍被占用");
    }
    return !wanted.stop_requested();
}

/// The session is the room's, which lives on the main thread; so is its last reference.
void releaseOnMainQueue(std::shared_ptr<JXLiveSession> session) {
    platform::mainQueue().post([session = std::move(session)] {});
}

BarrageTool& chat() {
    return BarrageTool::sharedBarrageTool();
}

}  // namespace

class MPLiveController::LinkMicEvents : public LMDelegate {
public:
    explicit LinkMicEvents(MPLiveController* room) : room_(room) {}

    void onPublishStateUpdate(int state, KeluText streamID, const KeluStreamUrls&) override {
        if (room_) {
            room_->onPublishStateUpdate(state, QString::fromStdString(streamID));
        }
    }
    void onMixStreamConfigUpdate(int error, KeluText mixStreamID, const KeluStreamUrls& info) override {
        if (room_) {
            room_->onMixStreamConfigUpdate(error, QString::fromStdString(mixStreamID), info);
        }
    }
    void onPlayStateUpdate(int state, KeluText streamID) override {
        if (room_) {
            room_->onPlayStateUpdate(state, QString::fromStdString(streamID));
        }
    }
    void onVideoSizeChangedTo(platform::Size size, KeluText streamID) override {
        if (room_) {
            room_->onVideoSizeChangedTo(size, QString::fromStdString(streamID));
        }
    }

private:
    QPointer<MPLiveController> room_;
};

platform::SerialQueue& MPLiveController::cameraQueue() {
    if (!cameraQueue_) {
        cameraQueue_ = std::make_unique<platform::SerialQueue>("linkmic.camera");
    }
    return *cameraQueue_;
}

void MPLiveController::initKeluConfig() {
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    if (!linkMicEvents_) {
        linkMicEvents_ = std::make_shared<LinkMicEvents>(this);
    }
    linkMic.setLMDelegate(linkMicEvents_);
    linkMic.keluLiveApi()->setAVConfig(KeluAVConfig::presetConfigOf(avPreset));
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    const QString uid = user ? user->uid : QString();
    const QString nickname = user ? user->nickname : QString();
    linkMic.user = LMLiveApi::createUser(uid, nickname);
    KeluLiveRoomApi::setUserID(uid.toStdString(), nickname.toStdString());
    linkMic.isHost = 1;
    linkMic.resetData();
}

// The picture freezes on the kit's last frame until the framework's preview takes over. The kit stops first:
// there is one camera, and the framework opens it at startPreview.
void MPLiveController::perpareKeluLive(LinkMicState from) {
    // A kit that is still being given the camera back has its start waiting on the camera's queue, and this
    // hand-over follows it there.
    if (!session_ || (!session_->running() && from != LinkMicState::givingBack)) {
        return;
    }
    session_->setPreView(nullptr);
    preview_->handle()->present(session_->currentImage());
    KeluLiveRoomApi* api = LMLiveApi::shareInstance().keluLiveApi();
    cameraQueue().post(
        [session = session_, view = preview_->handle(), api, wanted = cameraWork_.get_token()]() mutable {
            session->setRunning(false);
            // After the stop, or once the room has gone, the framework is not to take the camera.
            if (!wanted.stop_requested()) {
                api->setPreviewViewMode(kKeluViewModeStretch);
                api->setPreviewView(std::move(view));
                api->enableBeautifying(beautyFeatures);
                api->startPreview();
            }
            releaseOnMainQueue(std::move(session));
        });
}

// After the hand-over, which may still be on its way: a refusal can come back before the preview has started.
void MPLiveController::endFrameworkPreview(bool isCameraWithFramework) {
    KeluLiveRoomApi* api = LMLiveApi::shareInstance().keluLiveApi();
    if (!api) {
        return;
    }
    if (!isCameraWithFramework) {
        api->setPreviewView(nullptr);
        return;
    }
    cameraQueue().post([api] {
        api->setPreviewView(nullptr);
        api->stopPreview();
    });
}

void MPLiveController::afterCameraSteps(std::function<void()> step) {
    cameraQueue().post([room = QPointer(this), step = std::move(step)] {
        platform::mainQueue().post([room, step] {
            if (room) {
                step();
            }
        });
    });
}

void MPLiveController::joinLinkMicChannel() {
    const LMLiveApi& linkMic = LMLiveApi::shareInstance();
    if (!linkMic.keluLiveApi() || !linkMic.info) {
        return;
    }
    const QString channel = linkMic.info->channelid;
    linkMic.keluLiveApi()->loginRoom(channel.toStdString(), kKeluAnchor,
                                     [room = QPointer(this), channel](int error, const auto&) {
                                         if (room) {
                                             room->didJoinLinkMicChannel(error, channel);
                                         }
                                     });
}

void MPLiveController::didJoinLinkMicChannel(int error, const QString& channel) {
    const LinkMicEvent event = error == 0 ? LinkMicEvent::loginSucceeded : LinkMicEvent::loginRefused;
    if (!expectsLinkMic(event)) {
        return;
    }
    if (error == 0) {
        logLine("成功登录频道: " + channel);
    } else {
        showToast(QString("无法登录连麦频道，错误码:%1").arg(error));
        logLine(QString("登录频道失败: %1 err:%2").arg(channel).arg(error));
    }
    linkMicEvent(event);
}

void MPLiveController::startKeluLive() {
    if (!isLMReady()) {
        joinLinkMicChannel();
        return;
    }
    platform::machine().idleTimerDisabled.set(true);
    AppProfileTimer::shareInstance().start(profileName);
    chat().sendLMIgnore(1);
    const LMLiveApi& linkMic = LMLiveApi::shareInstance();
    const MPLiveModel grant = KXGlobalObject::sharedKXGlobalObject().liveModel.value_or(MPLiveModel());
    linkMic.keluLiveApi()->setMixStreamConfig(
        {{kKeluMixStreamIDKey, grant.fullPushUrl().toStdString()}, {kKeluMixStreamResolution, videoSize_}});
    linkMic.keluLiveApi()->startPublishing(linkMic.info->streamid.toStdString(), publishTitle,
                                           kKeluPublishWithMixing);
}

void MPLiveController::onPublishStateUpdate(int state, const QString& streamID) {
    platform::assertOn(platform::mainQueue());
    const LinkMicEvent event = state == 0 ? LinkMicEvent::published : LinkMicEvent::publishFailed;
    if (!expectsLinkMic(event)) {
        return;
    }
    AppProfileTimer& timer = AppProfileTimer::shareInstance();
    timer.stop(profileName);
    const double elapsedMs = timer.getElapsedTime(profileName);
    logLine(QString("onPublishStateUpdate ElapsedTime: %1ms").arg(elapsedMs, 0, 'f', 2));
    if (state == 0) {
        logLine(QString("%1, stream: %2").arg(__func__, streamID));
    } else {
        logLine(QString("%1, stream: %2, err: %3").arg(__func__, streamID).arg(static_cast<unsigned>(state)));
    }
    linkMicEvent(event, {.elapsedMs = elapsedMs});
}

void MPLiveController::sendPublishRecord(bool published, double elapsedMs) {
    const LMLiveApi& linkMic = LMLiveApi::shareInstance();
    if (!linkMic.user || !linkMic.info) {
        return;
    }
    const QString nickname = QString::fromStdString(linkMic.user->userName);
    const qint64 uid = QString::fromStdString(linkMic.user->userId).toLongLong();
    QJsonObject event{{"cmdid", "lmevent"},
                      {"event", published ? "startlive" : "stoplive"},
                      {"nickname", nickname},
                      {"uid", uid},
                      {"streamid", linkMic.info->streamid}};
    if (published) {
        event["width"] = videoSize_.width;
        event["height"] = videoSize_.height;
    }
    chat().sendJson(event);
    AppLogger::sendLog({{"etype", published ? "vchat_jg_succ" : "vchat_jg_fail"},
                        {"roomid", linkMic.info->roomid.toLongLong()},
                        {"uid", uid},
                        {"gid", chat().userGid().toLongLong()},
                        {"content", "ios"},
                        {"extNum", static_cast<qint64>(elapsedMs)}});
}

void MPLiveController::giveCameraBack() {
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    removeStreams();
    endFrameworkPreview(true);
    if (KeluLiveRoomApi* api = linkMic.keluLiveApi()) {
        api->logoutRoom();
    }
    linkMic.setLMDelegate(nullptr);
    if (!session_ || phase_ != Phase::live) {
        return;
    }
    session_->setPreView(preview_->handle());
    cameraQueue().post(
        [session = session_, room = QPointer(this), wanted = cameraWork_.get_token()]() mutable {
            // A live that has stopped meanwhile keeps its kit stopped and the camera free.
            if (awaitFreeCamera(wanted)) {
                session->setRunning(true);
            }
            releaseOnMainQueue(std::move(session));
            // Unless the host has accepted again meanwhile, and the camera is on its way to the framework:
            // the machine refuses the event then.
            platform::mainQueue().post([room] {
                if (room) {
                    room->didGiveCameraBack();
                }
            });
        });
}

void MPLiveController::didGiveCameraBack() {
    linkMicEvent(LinkMicEvent::cameraReturned, {.isSwitchOn = isLinkMicSwitchOn()});
}

// A give-back may have passed its check just before the stop and be starting the kit's capture: this comes
// after it on the camera's queue.
void MPLiveController::keepCameraFreeAfterGiveBack() {
    if (!session_) {
        return;
    }
    cameraQueue().post([session = session_]() mutable {
        session->setRunning(false);
        releaseOnMainQueue(std::move(session));
    });
}

}  // namespace kx
