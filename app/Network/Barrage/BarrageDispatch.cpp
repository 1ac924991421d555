// What the chat client does with each command that it receives.

#include <QHash>

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "app/Network/Barrage/KXChatMessage.h"
#include "app/Network/Barrage/KXFireWorkModel.h"
#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

using Delegate = KXBarrageDelegate;

constexpr qint64 errorLoggedInElsewhere = 59;
constexpr qint64 errorNicknameRefused = 62;
constexpr qint64 errorNicknameAlsoRefused = 63;

/// The highest "dp" of a line that is shown.
constexpr qint64 maxDisplayPriority = 29;
constexpr qint64 lowestAdministrator = 10;
constexpr qint64 ordinaryGift = 1;
constexpr qint64 giftThroughChat = 2;
/// Of a command id in its console line. The longest that the client knows has 21; one that a server makes a
/// megabyte long, from a kilobyte compressed, would otherwise be written out whole, and kept by the throttle
/// as a kind of line of its own.
constexpr qsizetype maxLoggedCmdidChars = 64;

/// The commands that only inform the delegate.
const QHash<QString, void (Delegate::*)(const QJsonObject&)>& forwardedCommands() {
    static const QHash<QString, void (Delegate::*)(const QJsonObject&)> table{
        {"live", &Delegate::didRecivedLiveStatusChangedNotify},
        {"usefire", &Delegate::didRecivedFirework},
        {"Level.FwGet", &Delegate::didRecivedFirework},
        {"Level.FwList", &Delegate::didRecivedFirework},
        {"blockusernotify", &Delegate::didRecivedBlockUserNotify},
        {"notetips", &Delegate::didRecivedTips},
        {"warningroom", &Delegate::didRecivedWarningRoom},
        {"checkipsafe", &Delegate::didRecieveSafePayMsg},
        {"notepopup", &Delegate::didRecieveNeedBindMobile},
        {"like", &Delegate::didRecivedLike},
        {"lminfo", &Delegate::didRecivedLinkMic},
        {"lmstatus", &Delegate::didRecivedLinkMic},
        {"lmignore", &Delegate::didRecivedLinkMic},
        {"lmreq", &Delegate::didRecivedLinkMic},
        {"lmresp", &Delegate::didRecivedLinkMic},
        {"lmlist", &Delegate::didRecivedLinkMic},
        {"lmswitch", &Delegate::didRecivedLinkMic},
        {"lmevent", &Delegate::didRecivedLinkMic},
        {"lmstmlist", &Delegate::didRecivedLinkMic},
    };
    return table;
}

QColor lineColor(const QJsonObject& command) {
    if (safeIntegerValueForKey(command, "usexuanzi") != 0) {
        return {17, 189, 58};
    }
    if (safeIntegerValueForKey(command, "permission") >= lowestAdministrator) {
        return {254, 67, 0};
    }
    if (safeIntegerValueForKey(command, "intotallist") != 0 ||
        safeIntegerValueForKey(command, "inweeklist") != 0) {
        return {13, 162, 245};
    }
    return Qt::white;
}

}  // namespace

// The server also sends "gameonlinetm", "gameontime", "gameget", "flashquery" and "Gift.AprilAwardNotify",
// which mean nothing to a host. Like any unknown command, they only show that the link is alive.
void BarrageTool::parsePacketData(const QJsonObject& command) {
    platform::assertOn(platform::mainQueue());
    static const QHash<QString, void (BarrageTool::*)(const QJsonObject&)> handlers{
        {"error", &BarrageTool::onRecivedError},
        {"loginresp", &BarrageTool::onRecivedLoginresp},
        {"getuc", &BarrageTool::onRecivedGetuc},
        {"chatmessage", &BarrageTool::onRecivedChatMessge},
        {"thirdchatmsg", &BarrageTool::onRecivedChatMessge},
        {"Gift.Use", &BarrageTool::onRecivedGiftUse},
        {"cooldown", &BarrageTool::onRecivedCooldown},
        {"s.level", &BarrageTool::onRecivedSLevel},
        {"Level.Fans", &BarrageTool::onRecivedLevelFans},
        {"notefanslevel", &BarrageTool::onRecivedNoteFansLevel},
        {"notevlevel", &BarrageTool::onRecivedNoteVLevel},
        {"firebro", &BarrageTool::onRecivedFirebro},
        {"sysmsg", &BarrageTool::onRecivedSysmsg},
    };

    const QString cmdid = command["cmdid"].toString();
    logCommand(cmdid);
    if (const auto handler = handlers.value(cmdid)) {
        (this->*handler)(command);
    } else if (const auto method = forwardedCommands().value(cmdid)) {
        notify(method, command);
    } else if (cmdid.startsWith("timegift")) {
        notify(&Delegate::didRecivedTimeGift, command);
    }
    lastRecMsgTime_ = platform::clock::now();
}

void BarrageTool::logCommand(const QString& cmdid) {
    const QString line =
        "cmdid:" +
        (cmdid.size() > maxLoggedCmdidChars ? cmdid.left(maxLoggedCmdidChars) + QStringLiteral("…") : cmdid);
    if (const auto count = lineThrottle_.pass(line, platform::clock::now())) {
        logLine(*count == 1 ? line
                            : QString("%1 (%2 since the last such line)").arg(line, QString::number(*count)));
    }
}

void BarrageTool::logDroppedCommands(std::uint64_t count) {
    if (const auto total = lineThrottle_.pass("dropped", platform::clock::now(), count)) {
        logLine(QString("【BarrageTool】%1 commands dropped: compressed frames held more than they may")
                    .arg(*total));
    }
}

bool BarrageTool::isThisRoom(const QJsonValue& roomId) const {
    return asInteger(roomId).value_or(0) == integerValue(userRoomId_);
}

void BarrageTool::onRecivedError(const QJsonObject& command) {
    const QString code = safeStringValueForKey(command, "code");
    const QString line = "【BarrageTool】错误码:" + code;
    switch (integerValue(code)) {
    case errorLoggedInElsewhere:
        closeSocket();
        logLine(line + " 描述：在其他地方登录");
        break;
    case errorNicknameRefused:
    case errorNicknameAlsoRefused: logLine(line + " 描述：昵称中包含敏感词，请前往用户中心修改。"); break;
    default: logLine(line); loginChatServFailed();
    }
    notify(&Delegate::didRecivedErrorCode, code);
}

void BarrageTool::onRecivedLoginresp(const QJsonObject& command) {
    if (asInteger(command["result"]) != 0) {
        logLine("【BarrageTool】登录聊天服务失败");
        loginChatServFailed();
        return;
    }
    connectState_ = BarrageState::loggedIn;
    if (const QJsonArray data = safeArrayForKey(command, "data"); !data.isEmpty()) {
        const QJsonObject user = data.first().toObject();
        standing_.userFansPermission =
            safeIntegerValueForKey(user, "permission", standing_.userFansPermission);
        if (user.contains("emot")) {
            standing_.girlEmoPermission = KXEmojiFile::getGirlCodeByEmot(safeStringValueForKey(user, "emot"));
        }
        userNickName_ = safeStringValueForKey(user, "nickname", userNickName_);
        sendIPCommand(safeStringValueForKey(user, "ip"));
        standing_.userVLevel = safeIntegerValueForKey(user, "vlevel");
    }
    onBarrageStatusChanged();
    notify(&Delegate::didLoginBarrageServer, command);
}

void BarrageTool::onRecivedGetuc(const QJsonObject& command) {
    originVideoOnline_ = safeIntegerValueForKey(command, "count");
    notify(&Delegate::didRecivedCntChange, originVideoOnline_);
}

void BarrageTool::onRecivedChatMessge(const QJsonObject& command) {
    // Not the tolerant getter: a viewer may well write "null".
    const QString content = asText(command["content"]).value_or("");
    if (safeIntegerValueForKey(command, "toid") > 0) {
        notify(&Delegate::didRecivedNotice, command, content);
        return;
    }
    if (content.isEmpty() || safeIntegerValueForKey(command, "dp") > maxDisplayPriority) {
        return;
    }
    const qint64 sender = safeIntegerValueForKey(command, "fromuid");
    const bool isOwn = sender > 0 && sender == integerValue(credentials_.userUid);
    onRecivedBarrage(command, content, isOwn ? ownLineColor : lineColor(command));
}

void BarrageTool::onRecivedBarrage(const QJsonObject& command, const QString& text, const QColor& color) {
    const KXChatMessage message{command, text, color, asDouble(command["time"]).value_or(0) / 1000};
    notify(&Delegate::didRecivedBarrage, message.dict, message.text, message.textColor);
}

void BarrageTool::onRecivedGiftUse(const QJsonObject& command) {
    if (!command["data"].isObject()) {
        return;
    }
    const QJsonObject data = safeDictForKey(command, "data");
    const bool isThroughChat = safeIntegerValueForKey(data, "type", ordinaryGift) == giftThroughChat;
    const QString sender = safeStringValueForKey(data, "nickname");
    const QString action = safeStringValueForKey(data, "action", "送");
    const QString gift = QString::number(safeIntegerValueForKey(data, "count")) +
                         safeStringValueForKey(data, "classifier", "个") +
                         safeStringValueForKey(data, "name");
    if (isThisRoom(data["roomid"])) {
        const QString pattern = isThroughChat ? "%1通过聊天给主播%2了%3" : "%1给主播%2%3";
        notify(&Delegate::didRecivedGift, command, pattern.arg(sender, action, gift));
    } else if (!isThroughChat) {
        notify(&Delegate::didRecivedBarrageMessage, command,
               QString("%1给%2%3了%4").arg(sender, safeStringValueForKey(data, "anchorname"), action, gift));
    }
}

void BarrageTool::onRecivedCooldown(const QJsonObject& command) {
    standing_.userChatCoolTime = safeIntegerValueForKey(command, "user", standing_.userChatCoolTime);
    standing_.guestChatCoolTime = safeIntegerValueForKey(command, "guest", standing_.guestChatCoolTime);
}

void BarrageTool::onRecivedSLevel(const QJsonObject& command) {
    if (command["data"].isObject()) {
        const QJsonObject data = safeDictForKey(command, "data");
        standing_.userPos = safeIntegerValueForKey(data, "pos");
        standing_.userLevel = safeIntegerValueForKey(data, "slevel");
        standing_.userSType = safeIntegerValueForKey(data, "stype");
    }
}

void BarrageTool::onRecivedLevelFans(const QJsonObject& command) {
    if (const auto level = asText(command["level"])) {
        standing_.userFansLevel = *level;
        standing_.userShowFansMedal = safeIntegerValueForKey(command, "show");
    }
}

void BarrageTool::onRecivedNoteFansLevel(const QJsonObject& command) {
    onRecivedWelcomeMsg(command, "fansname");
}

void BarrageTool::onRecivedNoteVLevel(const QJsonObject& command) {
    onRecivedWelcomeMsg(command, "vname");
}

void BarrageTool::onRecivedWelcomeMsg(const QJsonObject& command, const QString& nameKey) {
    if (command["data"].isObject()) {
        const QString name = safeStringValueForKey(safeDictForKey(command, "data"), nameKey);
        notify(&Delegate::didRecivedWelcome, command, QString("欢迎%1进入直播间").arg(name));
    }
}

void BarrageTool::onRecivedFirebro(const QJsonObject& command) {
    if (!isEmpty(command["roomid"]) && isThisRoom(command["roomid"])) {
        notify(&Delegate::didRecivedFirework, command);
        return;
    }
    notify(&Delegate::didRecivedBarrageMessage, command,
           QString("%1在%2的直播间点燃了%3烟花")
               .arg(safeStringValueForKey(command, "name"), safeStringValueForKey(command, "ownername"),
                    KXFireWorkModel::getFireworkName(safeIntegerValueForKey(command, "bp"))));
}

void BarrageTool::onRecivedSysmsg(const QJsonObject& command) {
    if (const QString content = safeStringValueForKey(command, "content"); !content.isEmpty()) {
        notify(&Delegate::didRecivedBarrageMessage, command, content);
    }
}

}  // namespace kx
