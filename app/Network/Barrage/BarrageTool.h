// The app's one chat client: it logs in to one of the room's chat servers, keeps the link alive, moves on
// to the next server after a failure, and hands what it receives to its delegate. Main thread.
//
// A room calls reset() and setBarrageDelegate() when it opens, loadBarrageServerInfo() and
// loadChatRoomInfo() once it has its room info, and closeSocket() at the end.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/Common/Tool/Owner.h"
#include "app/Network/Api/Models/KXRoomInfo.h"
#include "app/Network/Barrage/CommandReader.h"
#include "app/Network/Barrage/Frame.h"
#include "app/Network/Barrage/KXBarrageDelegate.h"
#include "app/Network/Barrage/LineThrottle.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

namespace kx {

class BarrageSocket;

class BarrageTool {
public:
    /// The user's standing in the chat, as the server last told it. It outlives rooms.
    struct Standing {
        qint64 userPos = 0;
        qint64 userLevel = 0;
        qint64 userVLevel = 0;
        qint64 userSType = 0;
        qint64 userFansPermission = 0;
        qint64 girlEmoPermission = 0;
        QString userFansLevel;
        qint64 userShowFansMedal = 0;
        qint64 userChatCoolTime = 0;
        qint64 guestChatCoolTime = 0;
    };

    static BarrageTool& sharedBarrageTool();

    /// Back to the closed state and the first server, without a retry. It does not close an open socket.
    void reset();
    /// Held weakly.
    void setBarrageDelegate(KXBarrageDelegate* delegate);
    KXBarrageDelegate* barrageDelegate() const;

    void loadBarrageServerInfo(const std::optional<KXRoomInfo>& roomInfo);
    /// Fetches the user's credentials and, with them, connects. Closing or resetting the client meanwhile
    /// abandons both, and `callback` with them.
    void loadChatRoomInfo(const QString& anchorUid, std::function<void(bool success)> callback = {});
    void connectIMServer();
    void closeSocket();
    /// Forgets the room and its servers.
    void resetBarrageData();
    /// Closes, and tries the next server in 5 s.
    void loginChatServFailed();

    /// False, with nothing sent, unless the socket is connected.
    bool sendJson(const QJsonObject& command);
    bool sendJson(const QJsonObject& command, FrameType type);
    bool sendActiveJson(const QJsonObject& command);

    // Link-mic.
    void getLMInfo();
    void getLMList();
    void sendLMSwitch(qint64 status);
    void sendLMResponse(qint64 userId, qint64 agree);
    void sendLMIgnore(qint64 ignore);
    void sendLMRequest(qint64 anchor);

    void sendUseFireCommand(qint64 tier);
    /// Shows the gift as the user's own line, then sends it.
    bool sendGiftCommand(const QJsonObject& gift);
    void sendMsgCommand(const QString& text, bool isHots);
    void sendNoticeCommand(const QString& text, const QJsonValue& toId);
    /// Shows the text as the user's own line and sends nothing.
    void sendMsgToLocal(const QString& text, bool isHots);

    /// Takes the next bytes from the server; their commands follow on the main queue.
    void socketDidReadData(std::string_view bytes) { reader_.feed(bytes); }
    /// Whether every command of the bytes so far has been handled.
    bool hasReadEverything() const { return reader_.isIdle(); }
    void parsePacketData(const QJsonObject& command);

    BarrageState connectState() const { return connectState_; }
    const QString& anchorUid() const { return anchorUid_; }
    const QString& anchorNickName() const { return anchorNickName_; }
    const QString& anchorGameId() const { return anchorGameId_; }
    const QString& userNickName() const { return userNickName_; }
    const QString& userGid() const { return credentials_.userGid; }
    qint64 originVideoOnline() const { return originVideoOnline_; }
    const Standing& standing() const { return standing_; }

    /// Whether the user follows the host.
    bool isFollowed = false;
    /// Marks the commands as those of a live on trial.
    bool isTryLive = false;
    /// The client has no widgets: whoever shows the chat says how the user learns that it has given up.
    std::function<void(const QString& message)> showAlert;

private:
    struct Credentials {
        QString userUid;
        QString userSid;
        QString userGid;
        qint32 userTimeStamp = 0;
        QJsonValue userRoomData;
    };

    BarrageTool();
    ~BarrageTool();

    template <typename... Parameters, typename... Args>
    void notify(void (KXBarrageDelegate::*method)(Parameters...), Args&&... args) {
        if (auto* delegate = barrageDelegate()) {
            (delegate->*method)(std::forward<Args>(args)...);
        }
    }

    // The connection: BarrageTool.cpp.
    bool isConnected() const;
    void openSocket(const QString& host, quint16 port);
    /// closeSocket() without its report.
    void dropConnection();
    void socketDidConnect();
    void socketDidDisconnect(const QString& error);
    void retryConnectIMServer();
    void sendHeartBeat();
    void onBarrageStatusChanged();

    // What is sent: BarrageCommands.cpp.
    void sendLoginCommand();
    void sendIPCommand(const QString& ip);
    QJsonObject chatMessage(const QString& text, bool isHots) const;

    // What is received: BarrageDispatch.cpp.
    bool isThisRoom(const QJsonValue& roomId) const;
    void onRecivedError(const QJsonObject& command);
    void onRecivedLoginresp(const QJsonObject& command);
    void onRecivedGetuc(const QJsonObject& command);
    void onRecivedChatMessge(const QJsonObject& command);
    void onRecivedGiftUse(const QJsonObject& command);
    void onRecivedCooldown(const QJsonObject& command);
    void onRecivedSLevel(const QJsonObject& command);
    void onRecivedLevelFans(const QJsonObject& command);
    void onRecivedNoteFansLevel(const QJsonObject& command);
    void onRecivedNoteVLevel(const QJsonObject& command);
    void onRecivedWelcomeMsg(const QJsonObject& command, const QString& nameKey);
    void onRecivedFirebro(const QJsonObject& command);
    void onRecivedSysmsg(const QJsonObject& command);
    void onRecivedBarrage(const QJsonObject& command, const QString& text, const QColor& color);
    /// The command's line, at most once a second for each command id.
    void logCommand(const QString& cmdid);
    void logDroppedCommands(std::uint64_t count);

    KXBarrageDelegate* barrageDelegate_ = nullptr;
    Owner delegateOwner_;

    QString anchorUid_;
    QString anchorNickName_;
    QString anchorGameId_;
    QString userRoomId_;
    qint64 originVideoOnline_ = 0;
    Credentials credentials_;
    QString userNickName_;
    Standing standing_;

    BarrageState connectState_ = BarrageState::closed;
    QJsonArray serversArray_;
    qsizetype ipConnectIndex_ = 0;
    int socketConnectNum_ = 0;  ///< Failures in a row.
    QString chatRoomID_;
    std::unique_ptr<BarrageSocket> socketClient_;
    CommandReader reader_;
    LineThrottle lineThrottle_;
    /// Of the last command, or else of the connect: a server that never answers is as dead as one that
    /// stops answering.
    std::optional<platform::TimePoint> lastRecMsgTime_;
    platform::Timer heartTimer_;
    platform::Timer retryTimer_;
    platform::Lifetime credentialsRequest_;
};

}  // namespace kx
