// What the camera room makes of the chat's events.
#include <algorithm>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Classes/Live/Overlays/Like/MPLikeView.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

constexpr QColor timeGiftColor = ui::rgb(0xFF9966);
constexpr QColor errorColor = ui::rgb(0xCC0000);
constexpr auto signedInElsewhere = "在其他地方登录";
constexpr auto badNickname = "昵称中包含敏感词，请前往用户中心修改。";

// The fixed underlying type lets any whole number be cast to this enum, listed or not, so a code
// can be turned into a ChatError before anyone knows whether the room handles it.
enum class ChatError : qint64 { signedInElsewhere = 59, badNickname = 62, alsoBadNickname = 63 };

// Null while nobody is signed in, so the callers here test it before they read a field.
const std::shared_ptr<KXUser>& signedInUser() {
    return KXGlobalObject::sharedKXGlobalObject().user();
}

}  // namespace

// Until addLiveControls has made the chat view there is none, and a message that comes before it
// is dropped, not kept for later.
void MPLiveController::addMessage(const QJsonObject& command, MessageType type) {
    if (barrageView_) {
        barrageView_->addMessage(command, type);
    }
}

void MPLiveController::addMessageTip(const QString& text, const QColor& color) {
    if (barrageView_) {
        barrageView_->addMessageTip(text, color);
    }
}

void MPLiveController::didRecivedBarrage(const QJsonObject& command, const QString&, const QColor&) {
    // This handler, like the others here, leads to views or to the room's own fields, which belong
    // to the main thread, so the chat has to deliver its events there.
    platform::assertOn(platform::mainQueue());
    addMessage(command, MessageType::chat);
}

void MPLiveController::didRecivedGift(const QJsonObject& command, const QString&) {
    platform::assertOn(platform::mainQueue());
    addMessage(command, MessageType::gift);
}

void MPLiveController::didRecivedWelcome(const QJsonObject& command, const QString&) {
    platform::assertOn(platform::mainQueue());
    addMessage(command, MessageType::welcome);
}

void MPLiveController::didRecivedBlockUserNotify(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    // The host sees no notice about their own uid: with uid "42" signed in, a blockuid of "42"
    // adds no line and "43" adds one. With nobody signed in the first test decides, and every
    // notice is shown.
    if (!signedInUser() || safeStringValueForKey(command, "blockuid") != signedInUser()->uid) {
        addMessage(command, MessageType::muteNotice);
    }
}

void MPLiveController::didRecivedCntChange(qint64 count) {
    platform::assertOn(platform::mainQueue());
    // Keeps the peak while the page shows the current count: after 5, 9 and 7, the peak stands at
    // 9 and the page is given 7.
    maxCnt_ = std::max(maxCnt_, count);
    LiveRoomPage::didRecivedCntChange(count);
}

void MPLiveController::didRecivedLike(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    if (likeView_) {
        likeView_->recvData(command);
    }
}

void MPLiveController::didRecivedFirework(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    const QString name = safeStringValueForKey(command, "cmdid");
    // Tested before the chat view, because this answer changes the user's state or raises an alert
    // and needs no view. The other names are drawn by the chat view and are dropped without one;
    // an unknown name does nothing.
    if (name == "usefire") {
        didUseFirework(command);
    } else if (!barrageView_) {
        return;
    } else if (name == "firebro") {
        barrageView_->addFireworks(command);
    } else if (name == "Level.FwGet") {
        barrageView_->getFireworkAward(command);
    } else if (name == "Level.FwList") {
        barrageView_->explodeFirework(command);
    }
}

void MPLiveController::didUseFirework(const QJsonObject& answer) {
    // No code reads as 0, but one that is no whole number, such as "abc", is no success.
    if (const QJsonValue code = answer["code"]; !isEmpty(code) && asWholeNumber(code).value_or(-1) != 0) {
        CommonFunc::showAlert(safeStringValueForKey(answer, "debug"));
        // A refused firework leaves the user's state as it was and skips updateUseRich.
        return;
    }
    if (signedInUser() && signedInUser()->slevel) {
        // The change is made in the shared user object, not in a copy, so other holders of it see
        // it too. It comes before updateUseRich, which runs even when there is no level record to
        // change.
        signedInUser()->slevel->opp = 2;
    }
    updateUseRich();
}

void MPLiveController::didRecivedTimeGift(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    const auto text = [&](const char* key) { return safeStringValueForKey(command, key); };
    const qint64 count = safeIntegerValueForKey(command, "cnt");
    // A count of 0 writes no line. With name "A", cnt 3, unit "个" and gname "花", the line reads
    // "A送给主播3个花".
    if (text("cmdid") == "timegiftbro" && count != 0) {
        addMessageTip(text("name") + "送给主播" + QString::number(count) + text("unit") + text("gname"),
                      timeGiftColor);
    }
}

void MPLiveController::didRecivedNotice(const QJsonObject&, const QString& text) {
    platform::assertOn(platform::mainQueue());
    CommonFunc::showAlert("管理员发来通知", text);
}

void MPLiveController::didRecivedWarningRoom(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    if (safeStringValueForKey(command, "status") == "1") {
        // Only a log line and a toast: nothing in this handler ends the live or the chat.
        logInfo(signedInElsewhere);
        showToast(signedInElsewhere);
    }
}

void MPLiveController::didRecivedErrorCode(const QString& code) {
    platform::assertOn(platform::mainQueue());
    // There is no default case: "62" and "63" give the same nickname tip, while a code such as
    // "60" matches nothing and passes without a tip or a log line.
    switch (ChatError{integerValue(code)}) {
    case ChatError::signedInElsewhere:
        // The chat shows the view's own reconnect tip, and the reason goes to the log alone.
        addMessageTip(MPBarrageView::reconnectTip, errorColor);
        logInfo(signedInElsewhere);
        break;
    case ChatError::badNickname:
    case ChatError::alsoBadNickname:
        addMessageTip(badNickname, errorColor);
        logInfo(badNickname);
        break;
    }
}

void MPLiveController::didRecivedTips(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    if (safeStringValueForKey(command, "cmdid") == "notetips") {
        CommonFunc::showTip(safeStringValueForKey(command, "tips"), this);
    }
}

void MPLiveController::didBarrageStatusChanged(BarrageState state) {
    platform::assertOn(platform::mainQueue());
    if (state != BarrageState::loggedIn) {
        return;
    }
    const auto& user = signedInUser();
    // One arg call with all three strings fills the places in a single pass, so a nickname that
    // itself contains "%3" is not replaced by the url, as it would be with chained calls.
    logInfo(user ? QString("{UID:%1 nickname:%2 url:%3}").arg(user->uid, user->nickname, user->roomUrl)
                 : "用户未登录");
}

}  // namespace kx
