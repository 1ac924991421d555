// The camera room's controls of the picture: camera, torch, mirror, zoom, beauty and filters.
#include <algorithm>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Kits/Analytics/KXTrackTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

using platform::CameraPosition;

constexpr int panelHeight = 254;
constexpr double leastZoom = 1;
constexpr double mostZoom = 3;

bool usesFrontCamera(const JXLiveSession& session) {
    return session.captureDevicePosition() == CameraPosition::front;
}

}  // namespace

void MPLiveController::changeCameraPos() {
    platform::assertOn(platform::mainQueue());
    // Names the camera to change to, so the event, the session and the tip all speak of the new
    // position.
    const bool toFront = !usesFrontCamera(session());
    KXTrackTool::trackEvent(KX_TRACK_LABEL_CAMERAPOSTION, {{"postion", toFront ? "front" : "back"}});
    session().setCaptureDevicePosition(toFront ? CameraPosition::front : CameraPosition::back);
    CommonFunc::showTip(toFront ? "切换到前置摄像头" : "切换到后置摄像头", this);
}

void MPLiveController::changeFlash() {
    platform::assertOn(platform::mainQueue());
    if (usesFrontCamera(session())) {
        CommonFunc::showTip("前置摄像头不支持打开闪光灯", this);
        return;
    }
    session().setTorch(!session().torch());
    // Read back from the session instead of assumed, so that the event and the tip tell the state
    // it reports after the request.
    const bool isOn = session().torch();
    KXTrackTool::trackEvent(KX_TRACK_LABEL_FLASH, {{"flash", isOn}});
    CommonFunc::showTip(isOn ? "闪光灯已开启" : "闪光灯已关闭", this);
}

void MPLiveController::changeMirror() {
    platform::assertOn(platform::mainQueue());
    if (!usesFrontCamera(session())) {
        CommonFunc::showTip("后置摄像头不支持镜像", this);
        return;
    }
    const bool isOn = !session().mirror();
    session().setMirror(isOn);
    KXTrackTool::trackEvent(KX_TRACK_LABEL_MIRROR, {{"mirror", isOn}});
    CommonFunc::showTip(isOn ? "镜像已开启" : "镜像已关闭", this);
}

// Multiplies the present scale and keeps it from 1 to 3: at 2, a factor of 2 gives 4 and is held
// at 3; at 1, a factor of 0.5 stays at 1. Without a session it does nothing, so that a zoom never
// starts the camera.
void MPLiveController::zoomBy(double factor) {
    if (session_) {
        session_->setZoomScale(std::clamp(session_->zoomScale() * factor, leastZoom, mostZoom));
    }
}

void MPLiveController::showCameraView() {
    if (!cameraView_) {
        cameraView_ = new MPCameraView(sheetFrame(panelHeight), this);
        cameraView_->delegate = this;
    }
    ui::Popup* popup = sheetPopup(cameraView_);
    // The panel is kept between showings, while its popup is asked for each time. initPop() runs
    // before the popup is presented, since the popup's size is left to the sheet.
    cameraView_->initPop();
    popup->present();
}

void MPLiveController::didBeautyStatusChanged(bool on) {
    platform::assertOn(platform::mainQueue());
    KXTrackTool::trackEvent(KX_TRACK_LABEL_BEAUTY, {{"beauty", on}});
    session().setBeautyFace(on);
    CommonFunc::showTip(on ? "美颜效果已开启" : "美颜效果已关闭", this);
}

void MPLiveController::updateBeautyLevel(double level) {
    platform::assertOn(platform::mainQueue());
    // Setting a level also turns beauty on, so a host who had switched it off sees the change at
    // once. Unlike the switch, this sends no event and shows no tip.
    session().setBeautyFace(true);
    session().setBeautyLevel(level);
}

void MPLiveController::updateBrightLevel(double level) {
    platform::assertOn(platform::mainQueue());
    session().setBeautyFace(true);
    session().setBrightLevel(level);
}

// The index goes unused: the session is handed the filter itself.
void MPLiveController::filterDidSelect(const std::shared_ptr<ImageFilter>& filter, int) {
    platform::assertOn(platform::mainQueue());
    session().setEffectFilter(filter);
}

}  // namespace kx
