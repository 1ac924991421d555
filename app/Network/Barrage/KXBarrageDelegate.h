// What the chat client tells the live room. `command` is always the whole received object. Main thread.
//
// Any of these may close or reset the client.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

#include "platform/core/Lifetime.h"

namespace kx {

enum class BarrageState { closed = 0, connecting = 1, connected = 2, loggedIn = 3 };

class KXBarrageDelegate {
public:
    virtual ~KXBarrageDelegate() = default;

    virtual void didRecivedCntChange(qint64 /*count*/) {}
    virtual void didLoginBarrageServer(const QJsonObject& /*answer*/) {}
    /// A gift in this room.
    virtual void didRecivedGift(const QJsonObject& /*command*/, const QString& /*text*/) {}
    virtual void didRecivedBarrage(const QJsonObject& /*command*/, const QString& /*text*/,
                                   const QColor& /*color*/) {}
    /// A chat message that is addressed to one user.
    virtual void didRecivedNotice(const QJsonObject& /*command*/, const QString& /*text*/) {}
    /// A system message, or a gift or a firework in another room.
    virtual void didRecivedBarrageMessage(const QJsonObject& /*command*/, const QString& /*text*/) {}
    virtual void didRecivedWelcome(const QJsonObject& /*command*/, const QString& /*text*/) {}
    /// "usefire", "Level.FwGet", "Level.FwList", and "firebro" of this room.
    virtual void didRecivedFirework(const QJsonObject& /*command*/) {}
    virtual void didRecivedBlockUserNotify(const QJsonObject& /*command*/) {}
    virtual void didRecivedLiveStatusChangedNotify(const QJsonObject& /*command*/) {}
    virtual void didBarrageStatusChanged(BarrageState /*state*/) {}
    virtual void didRecivedErrorCode(const QString& /*code*/) {}
    virtual void didRecivedTips(const QJsonObject& /*command*/) {}
    virtual void didRecivedLike(const QJsonObject& /*command*/) {}
    virtual void didRecivedWarningRoom(const QJsonObject& /*command*/) {}
    virtual void didRecivedTimeGift(const QJsonObject& /*command*/) {}
    virtual void didRecieveSafePayMsg(const QJsonObject& /*command*/) {}
    virtual void didRecieveNeedBindMobile(const QJsonObject& /*command*/) {}
    // The client does not pass these two commands on.
    virtual void didRecivedGiftAprilAwardNotify(const QJsonObject& /*command*/) {}
    virtual void didRecivedFlashquery(const QJsonObject& /*command*/) {}
    /// Each of the nine "lm..." commands.
    virtual void didRecivedLinkMic(const QJsonObject& /*command*/) {}

private:
    friend class BarrageTool;

    platform::Lifetime delegateLifetime_;
};

}  // namespace kx
