// From the tap on "预览" or "开始直播" to the live room.

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"
#include "app/Classes/Live/Controllers/ScreenLive/ScreenLiveController.h"
#include "app/Classes/Other/Base/SettingCheckBoxGroup.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/DeviceAuthTool.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Kits/Analytics/KXTrackTool.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "ui/controls/TextField.h"
#include "ui/core/Calls.h"
#include "ui/pages/Navigation.h"

namespace kx {
namespace {

// When startLive answers with this error code, the host is asked to sign in again and the page
// stack goes back to its root.
constexpr qint64 signInExpiredCode = -1000;
// The wait between the host's answer to the cover prompt and the upload choice, so that the second
// does not come up over the first while it closes.
constexpr std::chrono::milliseconds promptClosingTime{500};

}  // namespace

// The settings meant are the app's own page, which the alert offers to open.
void LiveSettingController::explainRefusal(const QString& title, const QString& device,
                                           void (*openSetting)()) {
    // Index 1 is the button "去设置"; any other answer leaves the page as it is. The flag is set
    // before the settings open, so it already stands when the host comes back.
    const auto chosen = [this, openSetting](int index) {
        if (index == 1) {
            readsSettingsOnReturn_ = true;
            openSetting();
        }
    };
    CommonFunc::showAlertWithAction(title,
                                    QString("请在本应用的“设置-%1”中允许KXAnchorTool访问你的%1").arg(device),
                                    "去设置", ui::guarded(this, chosen));
}

// Runs the checks in order, cover first and then title, and returns at the first that fails,
// before anything is saved or sent. Preview passes the same checks as a real start.
void LiveSettingController::startLiveBtnClick(bool isPreview) {
    ui::endEditing(this);
    if (!isHaveBigAvatar_) {
        const auto answered = [this](int index) {
            if (index == 1) {
                ui::after(this, promptClosingTime, [this] { showUploadBtn(); });
            }
        };
        CommonFunc::showConfirm("提示", "\n上传清晰的个人照片作为封面(720x720以上)，可以获得更多的关注",
                                ui::guarded(this, answered));
        return;
    }
    if (!roomTitleCell_->checkTitle()) {
        return;
    }
    // Only sends the title. The start of the live does not wait for the answer, and a failed save
    // does not stop it.
    saveTitle(roomTitleCell_->roomTitle()->text());
    CommonFunc::showLoadingMessage("正在准备直播", this);
    // Must come before pushRoomController: the choice between camera and screen reads recordType
    // from the global object, and the screen room later reads orientationType there.
    saveLiveSetting();
    pushRoomController(isPreview);
}

void LiveSettingController::saveTitle(const QString& title) {
    const KXRoomInfo room = KXGlobalObject::sharedKXGlobalObject().roomInfo.value_or(KXRoomInfo{});
    // An unchanged title costs no request, and neither does the text loadingTitle, which must not
    // be stored as a real title. With no room info held, the comparison runs against a default
    // KXRoomInfo.
    if (title == room.title || title == loadingTitle) {
        return;
    }
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this, title](const ApiReply&) {
        CommonFunc::clearAllMessages(this);
        // Looks the room info up again instead of using the copy above, because it may have been
        // replaced or dropped while the request ran.
        if (auto& held = KXGlobalObject::sharedKXGlobalObject().roomInfo) {
            held->title = title;
        }
    };
    callbacks.error = [this](const ApiReply& reply) { CommonFunc::showMessage(reply.message(), this); };
    callbacks.failure = [this](const RequestFailure&) { CommonFunc::showMessage("网络连接错误", this); };
    KXAPITool::editRoomTitle(title, integerValue(room.gameId), std::move(callbacks));
}

void LiveSettingController::saveLiveSetting() {
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    // The cells' numbers are cast straight to the enums, so the check box types must keep the same
    // values as the enumerators.
    global.orientationType = OrientationType{oritationSettingCell_->checkBoxType()};
    global.recordType = RecordType{recordTypeSettingCell_->checkBoxType()};
    global.qualityType = QualityType{qualitySettingCell_->checkBoxType()};
    global.saveLiveSettings();
}

void LiveSettingController::pushRoomController(bool isPreview) {
    // A preview asks the server for nothing and goes to the camera room whatever recordType says,
    // so a host set to screen recording still previews the camera.
    if (isPreview) {
        CommonFunc::clearAllMessages(this);
        goCameraLive(true);
        return;
    }
    ApiCallbacks callbacks{.owner = this};
    callbacks.success = [this](const ApiReply& reply) {
        CommonFunc::clearAllMessages(this);
        // A saved title takes the HUD away early, so a second tap may have opened a room meanwhile.
        if (!isAppearing()) {
            return;
        }
        auto& global = KXGlobalObject::sharedKXGlobalObject();
        // Stored before either room opens, since the screen room builds its publish address from
        // it. A payload that does not parse leaves a default model, not the one from an earlier
        // live.
        global.liveModel = fromJson<MPLiveModel>(reply.payload()).value_or(MPLiveModel{});
        global.recordType == RecordType::screen ? goScreenLive() : goCameraLive(false);
    };
    callbacks.error = [this](const ApiReply& reply) {
        if (reply.code() == signInExpiredCode) {
            CommonFunc::showAlert("提示", "登录失效，请重新登录",
                                  ui::guarded(this, [this](int) { navigation()->popToRoot(false); }));
        }
        CommonFunc::clearAllMessages(this);
        CommonFunc::showAlert(reply.message());
    };
    callbacks.failure = [this](const RequestFailure&) { CommonFunc::showMessage("获取直播码超时", this); };
    KXAPITool::startLive(std::move(callbacks));
}

void LiveSettingController::goCameraLive(bool isPreview) {
    KXTrackTool::trackEvent(isPreview ? KX_TRACK_LABEL_PREVIEW : KX_TRACK_LABEL_LIVE);
    const auto openRoom = [this, isPreview] {
        // The permission prompts can stay open for long, so the page checks that it is still
        // showing before it presents the room.
        if (isAppearing()) {
            present(new MPLiveController(isPreview));
        }
    };
    // Exactly one way leads on: a refused microphone or camera ends in explainRefusal, and the
    // room opens only from the last callback, queued through ui::post and not run inside the
    // callback itself.
    DeviceAuthTool::requestUserAuthAudio(
        ui::guarded(
            this, [this] { explainRefusal("麦克风被禁用", "麦克风", DeviceAuthTool::openMicPhoneSetting); }),
        ui::guarded(this,
                    [this] { explainRefusal("相机被禁用", "相机", DeviceAuthTool::openCameraSetting); }),
        ui::guarded(this, [this, openRoom] { ui::post(this, openRoom); }));
}

// Asks for no microphone or camera permission, unlike goCameraLive.
void LiveSettingController::goScreenLive() {
    navigation()->push(new ScreenLiveController);
}

}  // namespace kx
