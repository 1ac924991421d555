// Whether the camera room offers link-mic, what it tells the chat server of that, the applicants, and the end
// of link-mic with the live.
#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

constexpr qint64 leastHeatLevel = 15;
constexpr platform::Size mixCanvas{360, 640};

enum class LMStatus : qint64 { forbidden = -1, off = 0, on = 1 };
enum class LMAck : qint64 { refused = 0, accepted = 1, disconnected = 2 };

qint64 heatLevel() {
    const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo;
    return room && room->anchorAttr && room->anchorAttr->hots ? room->anchorAttr->hots->level : 0;
}

BarrageTool& chat() {
    return BarrageTool::sharedBarrageTool();
}

}  // namespace

// The host's stored switch is left as it is: what this room may not do, the next may.
void MPLiveController::checkLinkMic() {
    isLinkMicOffered_ =
        !isLandscape() && heatLevel() >= leastHeatLevel && LMLiveApi::shareInstance().serviceAvailable();
    videoSize_ = mixCanvas;
}

void MPLiveController::addLinkMicButton() {
    if (isLinkMicOffered_) {
        placeInBottomBar(linkMicBtn());
        // Its pictures leave room round the disc for the badge: at their own size, centred on the slot, the
        // disc is as large as its neighbours' and lines up with them.
        const QRect slot = linkMicBtn_->geometry();
        linkMicBtn_->sizeToFit();
        linkMicBtn_->move(slot.x() + (slot.width() - linkMicBtn_->width()) / 2,
                          slot.y() + (slot.height() - linkMicBtn_->height()) / 2);
        linkMicBtn_->show();
    }
}

MPLinkMicBtn* MPLiveController::linkMicBtn() {
    if (!linkMicBtn_) {
        // Only a room that offers link-mic shows it.
        linkMicBtn_ = new MPLinkMicBtn(bottomView());
        linkMicBtn_->hide();
        linkMicBtn_->setLinkMicEnabled(false);
        linkMicBtn_->setApplyUserNum(0);
        linkMicBtn_->onClick = [this] { showLinkMicList(); };
    }
    return linkMicBtn_;
}

MPApplyLinkView* MPLiveController::applyLinkView() {
    if (!applyLinkView_) {
        applyLinkView_ = new MPApplyLinkView(sheetFrame(MPApplyLinkView::sheetHeight), this);
        applyLinkView_->delegate = this;
    }
    return applyLinkView_;
}

void MPLiveController::showLinkMicList() {
    platform::assertOn(platform::mainQueue());
    ui::Popup* popup = sheetPopup(applyLinkView());
    applyLinkView_->initPop();
    popup->present();
}

// The host's switch in the applicant list keeps the setting in step with what it tells the chat server.
bool MPLiveController::isLinkMicSwitchOn() const {
    return isLinkMicOffered_ && phase_ == Phase::live && KXGlobalObject::sharedKXGlobalObject().useLinkMic;
}

void MPLiveController::didLoginBarrageServer(const QJsonObject& answer) {
    platform::assertOn(platform::mainQueue());
    const bool isOn = isLinkMicSwitchOn();
    chat().sendLMSwitch(isOn ? 1 : 0);
    if (isOn) {
        chat().getLMInfo();
    }
    // After a reconnect the announcement goes out again; a live that has taken a co-host stays as it is. It
    // tells whether viewers may apply, which the host's switch decides, not whether a co-host is linked: the
    // list's switch, too, sends "lmswitch" 0 while the mix runs.
    linkMicEvent(isOn ? LinkMicEvent::switchOpened : LinkMicEvent::switchClosed);
    addMessage(answer, MessageType::greeting);
}

void MPLiveController::didRecivedLinkMic(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    const QString name = safeStringValueForKey(command, "cmdid");
    if (name == "lminfo") {
        if (const auto info = fromJson<LMInfo>(command); info && LMLiveApi::isUsable(*info)) {
            LMLiveApi::shareInstance().setInfo(*info);
        } else if (info) {
            logInfo(
                QString("连麦凭据的房间或流名不可用, 不予采用: %1 %2").arg(info->channelid, info->streamid));
        }
    } else if (name == "lmstatus") {
        didRecivedLMStatus(safeIntegerValueForKey(command, "status"));
    } else if (name == "lmlist") {
        didRecivedLMList(command);
    } else if (name == "lmreq") {
        CommonFunc::showMessage(safeStringValueForKey(command, "reason"), this);
    } else if (name == "lmresp") {
        switch (LMAck{safeIntegerValueForKey(command, "ack", -1)}) {
        case LMAck::refused: showToast("主播婉拒了您的连麦请求!"); break;
        case LMAck::accepted: showToast("主播同意了您的连麦请求!"); break;
        case LMAck::disconnected: showToast("主播断开了与您的连麦!"); break;
        }
    } else if (name == "lmstmlist") {
        updateStreamList(safeArrayForKey(command, "list"));
    } else if (name == "lmevent") {
        const QString event = safeStringValueForKey(command, "event");
        if (event == "startlive") {
            createStream(command);
        } else if (event == "stoplive") {
            removeStream(command);
        }
    }
}

void MPLiveController::didRecivedLMStatus(qint64 status) {
    switch (LMStatus{status}) {
    case LMStatus::forbidden: logLine("该房间被禁止连麦"); break;
    case LMStatus::on:
        linkMicBtn()->setLinkMicEnabled(true);
        KXGlobalObject::sharedKXGlobalObject().useLinkMic = true;
        break;
    case LMStatus::off:
        removeStreams();
        linkMicBtn()->setApplyUserNum(0);
        break;
    }
}

void MPLiveController::didRecivedLMList(const QJsonObject& command) {
    std::vector<MPLinkUser> users;
    for (const QJsonValue& entry : safeArrayForKey(command, "list")) {
        if (auto user = fromJson<MPLinkUser>(entry)) {
            users.push_back(std::move(*user));
        }
    }
    linkMicBtn()->setApplyUserNum(static_cast<qint64>(users.size()));
    applyLinkView()->updateLinkMicList(std::move(users));
}

void MPLiveController::ignoreUser(MPApplyUserCell*, const MPLinkUser& user) {
    platform::assertOn(platform::mainQueue());
    chat().sendLMResponse(user.userid, static_cast<qint64>(LMAck::refused));
    applyLinkView()->removeUserFromList(user);
}

void MPLiveController::allowUser(MPApplyUserCell*, const MPLinkUser& user) {
    platform::assertOn(platform::mainQueue());
    if (applyLinkView()->currentLinkMicNum() > 0) {
        showToast("同时只能和一个粉丝连麦");
        return;
    }
    // Without credentials from the chat server there is no room to take the co-host into, and the camera
    // stays where it is.
    if (!LMLiveApi::shareInstance().keluLiveApi() || !LMLiveApi::shareInstance().info) {
        logInfo("连麦服务尚未就绪");
        return;
    }
    linkMicEvent(LinkMicEvent::accepted, {.userid = user.userid});
}

void MPLiveController::kickUser(MPApplyUserCell*, const MPLinkUser& user) {
    platform::assertOn(platform::mainQueue());
    removeStream({{"streamid", QString::number(user.userid)}});
    chat().sendLMResponse(user.userid, static_cast<qint64>(LMAck::disconnected));
    applyLinkView()->removeUserFromList(user);
}

// The list has told the chat server. Once a co-host has been accepted the switch only opens and closes
// applications, and the machine stays where it is.
void MPLiveController::linkMicSwitchDidChange(bool on) {
    platform::assertOn(platform::mainQueue());
    linkMicEvent(on ? LinkMicEvent::switchOpened : LinkMicEvent::switchClosed);
}

void MPLiveController::onPreviewClose(const QJsonObject& viewInfo) {
    platform::assertOn(platform::mainQueue());
    CommonFunc::showConfirm("提示", "是否要断开和当前用户的连麦",
                            ui::guarded(this, [this, viewInfo](int index) {
                                if (index == 1) {
                                    removeStream(viewInfo);
                                    chat().sendLMResponse(safeIntegerValueForKey(viewInfo, "userid"),
                                                          static_cast<qint64>(LMAck::disconnected));
                                }
                            }));
}

// Also when link-mic never started. Turning the switch off only stops applications; this ends the rest.
void MPLiveController::stopLMLive(LinkMicState from) {
    endCameraWork();
    if (from == LinkMicState::givingBack) {
        keepCameraFreeAfterGiveBack();
    }
    chat().sendLMSwitch(0);
    removeStreams();
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    if (KeluLiveRoomApi* api = linkMic.keluLiveApi()) {
        api->updateMixInputStreams({});
        forgetMixLayout();
        api->stopPublishing();
        // This also stops the framework's preview: otherwise it keeps the camera, and the next live has none.
        endFrameworkPreview(isCameraHandedOver(from));
        api->logoutRoom();
    }
    linkMic.setLMDelegate(nullptr);
}

}  // namespace kx
