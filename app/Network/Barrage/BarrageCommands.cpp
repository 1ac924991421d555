// The commands that the chat client sends.

#include <QUuid>

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Barrage/BarrageSocket.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "app/Network/Barrage/KXChatMessage.h"
#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

constexpr int protocolVersion = 12;

/// The server expects the installation to be named by a UUID.
QString vendorIdentifier() {
    return QUuid::createUuidV5(QUuid(), DeviceTool::deviceID()).toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject plainChatMessage(const QString& text, const QJsonValue& toId) {
    return {{"cmdid", "chatmessage"},
            {"content", escapeChatText(text)},
            {"toid", toId},
            {"style", QJsonArray{QJsonObject{{"color", "black"}}}},
            {"extra", "Iphone"}};
}

}  // namespace

bool BarrageTool::sendJson(const QJsonObject& command) {
    return sendJson(command, isTryLive ? FrameType::tryLive : FrameType::json);
}

bool BarrageTool::sendActiveJson(const QJsonObject& command) {
    return sendJson(command, FrameType::active);
}

bool BarrageTool::sendJson(const QJsonObject& command, FrameType type) {
    platform::assertOn(platform::mainQueue());
    if (!isConnected()) {
        return false;
    }
    // Qt's writer would turn a number that JSON cannot express into null.
    for (const QJsonValue value : command) {
        if (!qIsFinite(value.toDouble())) {
            logLine("【BarrageTool】发送json出错");
            return false;
        }
    }
    socketClient_->write(encodeFrame(type, JSONString(command).toUtf8()));
    return true;
}

void BarrageTool::sendLoginCommand() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    userNickName_ = defaultByString(user ? user->nickname : QString());
    const QString signedText = credentials_.userUid + credentials_.userGid + textSetting("chat.loginSalt") +
                               QString::number(credentials_.userTimeStamp);
    QJsonObject command{{"cmdid", "loginreq"},
                        {"roomid", integerValue(userRoomId_)},
                        {"model", DeviceTool::deviceModel()},
                        {"os", DeviceTool::systemVersion()},
                        {"chatroomid", integerValue(chatRoomID_)},
                        {"uid", integerValue(credentials_.userUid)},
                        {"gid", integerValue(credentials_.userGid)},
                        {"sid", credentials_.userSid},
                        {"nickname", userNickName_},
                        {"t", 0},
                        {"r", 0},
                        {"imei", vendorIdentifier()},
                        {"timestamp", credentials_.userTimeStamp},
                        {"device", 1},
                        {"fhost", "iphone"},
                        {"ver", protocolVersion},
                        {"ssid", QString::fromLatin1(MD5Hash(signedText).toLatin1().toBase64())}};
    if (!isEmpty(credentials_.userRoomData)) {
        command["roomdata"] = credentials_.userRoomData;
    }
    logLine("【BarrageTool】4、发送登录信息...");
    sendJson(command);
}

void BarrageTool::sendIPCommand(const QString& ip) {
    if (!isEmptyString(ip)) {
        sendJson({{"cmdid", "flashquery"}, {"ip", ip}, {"playnum", vendorIdentifier()}},
                 FrameType::flashQuery);
    }
}

void BarrageTool::getLMInfo() {
    sendJson({{"cmdid", "lminfo"}});
}

void BarrageTool::getLMList() {
    sendJson({{"cmdid", "lmlist"}});
}

void BarrageTool::sendLMSwitch(qint64 status) {
    sendJson({{"cmdid", "lmswitch"}, {"status", status}});
}

void BarrageTool::sendLMResponse(qint64 userId, qint64 agree) {
    sendJson({{"cmdid", "lmresp"}, {"userid", userId}, {"ack", agree}});
}

void BarrageTool::sendLMIgnore(qint64 ignore) {
    sendJson({{"cmdid", "lmignore"}, {"ignore", ignore}});
}

void BarrageTool::sendLMRequest(qint64 anchor) {
    sendJson({{"cmdid", "lmreq"},
              {"anchor", anchor},
              {"vlevel", standing_.userVLevel},
              {"permission", standing_.userFansPermission}});
}

void BarrageTool::sendUseFireCommand(qint64 tier) {
    sendJson({{"cmdid", "usefire"}, {"bp", tier}});
}

bool BarrageTool::sendGiftCommand(const QJsonObject& gift) {
    const qint64 giftId = safeIntegerValueForKey(gift, "id");
    const qint64 count = safeIntegerValueForKey(gift, "count");
    if (giftId < 1 || count < 1) {
        return false;
    }
    QJsonObject data = gift;
    data["uid"] = credentials_.userUid;
    data["nickname"] = userNickName_;
    data["roomid"] = userRoomId_;
    data["mobileicon"] = safeStringValueForKey(gift, "mobileimg");
    const QString text =
        QString("%1给主播送了%2%3%4")
            .arg(userNickName_, QString::number(count), safeStringValueForKey(gift, "classifier", "个"),
                 safeStringValueForKey(gift, "name"));
    notify(&KXBarrageDelegate::didRecivedGift, QJsonObject{{"cmdid", "Gift.Use"}, {"data", data}}, text);
    return sendJson({{"cmdid", "Gift.Use"}, {"pid", giftId}, {"count", count}});
}

QJsonObject BarrageTool::chatMessage(const QString& text, bool isHots) const {
    QJsonObject command = plainChatMessage(text, 0);
    if (isHots) {
        command["hot"] = 1;
    } else {
        const qint64 used = KXEmojiFile::sharedKXEmojiFile().getEmojisCodeByText(text);
        command["useemot"] = QString("1#%1;").arg(std::max<qint64>(used & standing_.girlEmoPermission, 0));
    }
    return command;
}

void BarrageTool::sendMsgCommand(const QString& text, bool isHots) {
    if (!text.isEmpty()) {
        sendJson(chatMessage(text, isHots));
    }
}

void BarrageTool::sendNoticeCommand(const QString& text, const QJsonValue& toId) {
    if (!text.isEmpty()) {
        QJsonObject command = plainChatMessage(text, toId);
        command["hot"] = 0;
        sendJson(command);
    }
}

void BarrageTool::sendMsgToLocal(const QString& text, bool isHots) {
    if (text.isEmpty()) {
        return;
    }
    QJsonObject command = chatMessage(text, isHots);
    command["fromuid"] = credentials_.userUid;
    command["fromname"] = userNickName_;
    command["permission"] = standing_.userFansPermission;
    command["pos"] = standing_.userPos;
    command["slevel"] = standing_.userLevel;
    command["stype"] = standing_.userSType;
    command["vlevel"] = standing_.userVLevel;
    command["level"] = standing_.userFansLevel;
    command["showmedal"] = standing_.userShowFansMedal;
    onRecivedBarrage(command, text, ownLineColor);
}

}  // namespace kx
