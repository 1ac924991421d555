// The camera room's push kit: its set-up, the start and end of publishing, and what the host sees of it.
#include <QImage>
#include <algorithm>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/Views/MPOffAirView.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/controls/VideoView.h"
#include "ui/core/Calls.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int keyFrameIntervalSeconds = 3;
constexpr int reconnectCount = 5;
constexpr std::chrono::seconds reconnectInterval{3};

/// The push kit's presets at 24 frames a second.
int presetFor(QualityType quality) {
    switch (quality) {
    case QualityType::standard: return 1;
    case QualityType::high: return 4;
    default: return 7;
    }
}

JXLiveVideoConfiguration::Ptr videoConfiguration(bool isLandscape) {
    auto video = JXLiveVideoConfiguration::defaultConfigurationForQuality(
        presetFor(KXGlobalObject::sharedKXGlobalObject().qualityType),
        isLandscape ? platform::VideoOrientation::landscapeRight : platform::VideoOrientation::portrait);
    video->setSessionPreset(JXSessionPreset::size1280x720);
    video->videoMaxKeyframeInterval = keyFrameIntervalSeconds * video->videoFrameRate;
    return video;
}

/// The measures are those in a picture of 720 x 1280.
JXWatermark watermarkFor(const JXLiveVideoConfiguration& video) {
    const platform::Size upright = video.landscape() ? video.videoSize().transposed() : video.videoSize();
    const double scale = std::min(upright.width / 720.0, upright.height / 1280.0);
    const int margin = qRound((video.landscape() ? 30 : 24) * scale);
    const platform::Rect frame{margin, margin, qRound(138 * scale), qRound(38 * scale)};

    const auto image = std::make_shared<QImage>(
        ui::picture("ic_pic_watermark")
            .toImage()
            .scaled(frame.width, frame.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32));
    const platform::PixelBuffer::Plane pixels{image->bits(), static_cast<int>(image->bytesPerLine())};
    return {platform::PixelBuffer::wrap(platform::PixelFormat::bgra, frame.size(), {pixels}, image), frame};
}

/// Whoever knows the stream's name may publish to it.
QString withStreamNameMasked(const MPLiveModel& grant) {
    return grant.rtmpUrl() + "/***";
}

}  // namespace

JXLiveSession& MPLiveController::session() {
    if (!session_) {
        const auto video = videoConfiguration(isLandscape());
        session_ = std::make_shared<JXLiveSession>(JXLiveAudioConfiguration::defaultConfiguration(), video);
        session_->reconnectCount = reconnectCount;
        session_->reconnectInterval = reconnectInterval;
        session_->setDelegate(this);
        session_->setPreView(preview_->handle());
        session_->setWarterMarkView(watermarkFor(*video));
        session_->setRunning(true);
    }
    return *session_;
}

void MPLiveController::resumeCapture() {
    if (!isCameraHandedOver(linkMicState_)) {
        session().setRunning(true);
    }
}

void MPLiveController::startLive() {
    platform::assertOn(platform::mainQueue());
    if (phase_ != Phase::live) {
        return;
    }
    const MPLiveModel grant = KXGlobalObject::sharedKXGlobalObject().liveModel.value_or(MPLiveModel());
    logLines({"", "============== fullPushUrl ========== ", withStreamNameMasked(grant),
              "======================", ""});
    session().startLive(JXLiveStreamInfo{.url = grant.fullPushUrl()});
}

void MPLiveController::retryLive() {
    platform::assertOn(platform::mainQueue());
    if (phase_ != Phase::live || isCameraHandedOver(linkMicState_)) {
        return;
    }
    hideOffAir();
    const MPLiveModel grant = KXGlobalObject::sharedKXGlobalObject().liveModel.value_or(MPLiveModel());
    logInfo("retry the push");
    session().restartLive(JXLiveStreamInfo{.url = grant.fullPushUrl()});
}

void MPLiveController::stopPublishing() {
    if (session_) {
        session_->setDelegate(nullptr);
        session_->stopLive();
    }
}

void MPLiveController::liveSessionLiveStateDidChange(JXLiveSession&, JXLiveState state) {
    logInfo(QString("liveStateDidChange: %1").arg(static_cast<int>(state)));
    ui::post(this, [this, state] {
        if (phase_ == Phase::live) {
            showPushState(state);
        }
    });
}

void MPLiveController::showPushState(JXLiveState state) {
    using LiveState = MPUserHeaderView::LiveState;
    switch (state) {
    case JXLiveState::ready:
    case JXLiveState::connecting:
        hideOffAir();
        userHeaderView()->setMPLiveState(LiveState::preparing);
        CommonFunc::showLoadingMessage("正在连接服务器", this);
        break;
    case JXLiveState::connected:
        noteOnAir();
        hideOffAir();
        userHeaderView()->setMPLiveState(LiveState::live);
        CommonFunc::clearAllMessages(this);
        break;
    case JXLiveState::stopped:
        CommonFunc::clearAllMessages(this);
        userHeaderView()->setMPLiveState(LiveState::ended);
        showToast("服务器连接已断开");
        break;
    case JXLiveState::error:
        CommonFunc::clearAllMessages(this);
        showToast("服务器连接错误");
        showOffAir();
        break;
    case JXLiveState::reconnecting: break;
    }
}

// The toast goes after a few seconds, and the room's chat and gifts go on as in a live: the notice stays in
// the middle of the picture, clear of the header and the bottom bar, whose close button still ends the live.
void MPLiveController::showOffAir() {
    if (!offAirView_) {
        offAirView_ = new MPOffAirView(this);
        offAirView_->onRetry = [this] { retryLive(); };
        offAirView_->onEnd = [this] { stopLive(); };
        layoutSubviews();
    }
    offAirView_->showNotice(onAirSince_.has_value());
}

void MPLiveController::noteOnAir() {
    if (onAirSince_) {
        return;
    }
    onAirSince_ = secondsSince1970();
    // A live that first went out on a retry was seen by nobody before it: the header's clock, as the summary,
    // counts from then and not from the room's opening.
    if (offAirView_) {
        userHeaderView()->publishedTime = *onAirSince_;
    }
}

void MPLiveController::hideOffAir() {
    if (offAirView_) {
        offAirView_->hide();
    }
}

void MPLiveController::liveSessionDebugInfo(JXLiveSession&, const JXLiveDebug& debugInfo) {
    logInfo(QString("debugInfo: %1").arg(debugInfo.dataFlow, 0, 'f'));
}

void MPLiveController::liveSessionErrorCode(JXLiveSession&, JXLiveErrorCode code) {
    logInfo(QString("errorCode: %1").arg(static_cast<int>(code)));
}

}  // namespace kx
