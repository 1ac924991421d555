/*
 * Runs the chat connection as a cycle: credentials arrive, a server is picked, a socket opens, the
 * login goes out on connect, and heartbeats then watch for silence. A failure drops the connection
 * and starts a timer that tries the next server, until as many attempts in a row have been lost as
 * there are servers. Bytes go from the socket to reader_, whose commands reach parsePacketData();
 * once those are handled, the reader's idle event lets the socket read on. connectState_ keeps a
 * second attempt from starting while one is under way.
 */
#include "app/Network/Barrage/BarrageTool.h"

#include <array>

#include "app/Common/Extension/Array.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "app/Network/Barrage/BarrageSocket.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr auto heartbeatInterval = 30s;
constexpr auto retryDelay = 5s;
// Checked only on a heartbeat. A server silent since the connect is dropped on the tenth beat, at
// 300 s; one last heard at 10 s passes that beat (290 s) and is dropped at 330 s.
constexpr auto silenceLimit = 300s;

constexpr qint64 superAdministrator = 40;
constexpr qint64 allEmojis = 0x7FFF;

/// By state.
constexpr std::array stateLines{"【BarrageTool】断开连接!", "【BarrageTool】1、开始连接弹幕服务器...",
                                "【BarrageTool】3、开始发送登录信息...",
                                "【BarrageTool】5、成功登录弹幕服务器"};

}  // namespace

// Never deleted, so no destructor of its timers or socket runs while the process exits.
BarrageTool& BarrageTool::sharedBarrageTool() {
    static auto* tool = new BarrageTool;
    return *tool;
}

BarrageTool::BarrageTool()
    : reader_({.command = [this](const QJsonObject& command) { parsePacketData(command); },
               .idle =
                   [this] {
                       if (socketClient_) {
                           socketClient_->readWaiting();
                       }
                   },
               .dropped = [this](std::uint64_t count) { logDroppedCommands(count); }}) {}

// Defined here because the header only declares BarrageSocket, and unique_ptr needs the whole type
// to delete it.
BarrageTool::~BarrageTool() = default;

void BarrageTool::reset() {
    platform::assertOn(platform::mainQueue());
    connectState_ = BarrageState::closed;
    ipConnectIndex_ = 0;
    socketConnectNum_ = 0;
    // Before readWaiting(), so that what the socket reads next carries the reader's new
    // generation; batches of the old one are thrown away.
    reader_.reset();
    lineThrottle_ = {};
    // An open socket that waited for the reader would otherwise wait for good.
    if (socketClient_) {
        socketClient_->readWaiting();
    }
    retryTimer_.cancel();
    credentialsRequest_.revoke();
}

void BarrageTool::setBarrageDelegate(KXBarrageDelegate* delegate) {
    platform::assertOn(platform::mainQueue());
    barrageDelegate_ = delegate;
    delegateOwner_ = delegate ? Owner(delegate->delegateLifetime_) : Owner();
}

KXBarrageDelegate* BarrageTool::barrageDelegate() const {
    // The raw pointer may outlive its delegate, so read it only through this check.
    return delegateOwner_.isAlive() ? barrageDelegate_ : nullptr;
}

void BarrageTool::loadBarrageServerInfo(const std::optional<KXRoomInfo>& roomInfo) {
    platform::assertOn(platform::mainQueue());
    if (!roomInfo) {
        return;
    }
    anchorUid_ = roomInfo->uid;
    anchorNickName_ = roomInfo->nickname;
    userRoomId_ = roomInfo->ID;
    anchorGameId_ = roomInfo->gameId;
    serversArray_ = roomInfo->flashvars.value_or(KXRoomFlashvars()).getIPPort().value_or(QJsonArray());
    if (serversArray_.isEmpty()) {
        logLine("【BarrageTool】获取聊天服ip失败");
        return;
    }
    shuffleArray(serversArray_);
    socketConnectNum_ = 0;
    // The index survives from the previous list and must fit the new one: 3 with two servers
    // becomes 1.
    ipConnectIndex_ %= serversArray_.size();
}

void BarrageTool::loadChatRoomInfo(const QString& anchorUid, std::function<void(bool)> callback) {
    platform::assertOn(platform::mainQueue());
    anchorUid_ = anchorUid;
    const auto complete = [callback = std::move(callback)](bool success) {
        if (callback) {
            callback(success);
        }
    };
    const auto loaded = [this, complete](const ApiReply& reply) {
        const QJsonObject data = reply.data();
        credentials_ = {.userUid = safeStringValueForKey(data, "uid"),
                        .userSid = safeStringValueForKey(data, "sid"),
                        .userGid = safeStringValueForKey(data, "gid"),
                        .userTimeStamp = static_cast<qint32>(safeIntegerValueForKey(data, "timestamp")),
                        .userRoomData = data["roomdata"]};
        isFollowed = safeBoolValueForKey(data, "isFollow");
        // Bound before the callback runs: if the callback closes or resets the client, the revoke
        // reaches this connect too. Bound afterwards, it would connect a client that was just
        // closed.
        auto connectUnlessClosed = credentialsRequest_.bind([this] { connectIMServer(); });
        complete(true);
        connectUnlessClosed();
    };
    const auto failed = [complete](const auto&) {
        complete(false);
        logLine("【BarrageTool】加载聊天服信息失败");
    };
    KXAPITool::loadChatMsgWithAnchorId(
        anchorUid, {.owner = credentialsRequest_, .success = loaded, .error = failed, .failure = failed});
}

void BarrageTool::connectIMServer() {
    platform::assertOn(platform::mainQueue());
    // The index is kept below the size of a list that has servers, so this stops only an empty
    // list, which would also make the modulo below divide by zero.
    if (ipConnectIndex_ >= serversArray_.size()) {
        logLine("【BarrageTool】IP数组给的都连接不上");
        return;
    }
    if (connectState_ != BarrageState::closed) {
        return;
    }
    connectState_ = BarrageState::connecting;
    const QJsonObject server = serversArray_.at(ipConnectIndex_).toObject();
    // Moved on before the outcome is known, so a retry needs only to call this again: three
    // servers are tried as 0, 1, 2, 0.
    ipConnectIndex_ = (ipConnectIndex_ + 1) % serversArray_.size();
    chatRoomID_ = safeStringValueForKey(server, "chatroom_id");
    if (!isConnected()) {
        openSocket(safeStringValueForKey(server, "ip"),
                   static_cast<quint16>(safeIntegerValueForKey(server, "port")));
    }
    onBarrageStatusChanged();
}

bool BarrageTool::isConnected() const {
    return socketClient_ && socketClient_->isConnected();
}

void BarrageTool::openSocket(const QString& host, quint16 port) {
    const auto refused = [this](const QString& error) {
        logLine("【BarrageTool】" + error);
        loginChatServFailed();
    };
    socketClient_ = std::make_unique<BarrageSocket>(
        host, port,
        BarrageSocket::Events{.refused = refused,
                              .connected = [this] { socketDidConnect(); },
                              .read = reader_.intake(),
                              .disconnected = [this](const QString& error) { socketDidDisconnect(error); }});
}

// Cancels the retry as well, so a caller that wants one must start the timer after this call.
// Resetting the reader discards commands of the old connection that are still queued.
void BarrageTool::dropConnection() {
    connectState_ = BarrageState::closed;
    heartTimer_.cancel();
    retryTimer_.cancel();
    socketClient_.reset();
    reader_.reset();
}

void BarrageTool::closeSocket() {
    platform::assertOn(platform::mainQueue());
    // Otherwise credentials still on their way would open a new connection after the close.
    credentialsRequest_.revoke();
    dropConnection();
    onBarrageStatusChanged();
}

void BarrageTool::resetBarrageData() {
    platform::assertOn(platform::mainQueue());
    anchorUid_ = userRoomId_ = QString();
    serversArray_ = {};
    ipConnectIndex_ = 0;
    socketConnectNum_ = 0;
}

void BarrageTool::loginChatServFailed() {
    platform::assertOn(platform::mainQueue());
    logLine("[BarrageTool]登录聊天服务器失败");
    dropConnection();
    // Before the report, so that a delegate that closes the client cancels it.
    retryTimer_.start(retryDelay, [this] { retryConnectIMServer(); });
    onBarrageStatusChanged();
}

void BarrageTool::retryConnectIMServer() {
    logLine("正在重连..");
    lastRecMsgTime_.reset();
    connectIMServer();
}

void BarrageTool::socketDidConnect() {
    logLine("【BarrageTool】2、连接上弹幕服务器..");
    // The connect itself ends the row of failures, whether or not the login succeeds.
    socketConnectNum_ = 0;
    lastRecMsgTime_ = platform::clock::now();
    connectState_ = BarrageState::connected;
    heartTimer_.startRepeating(heartbeatInterval, [this] { sendHeartBeat(); });
    onBarrageStatusChanged();
    sendLoginCommand();
}

void BarrageTool::socketDidDisconnect(const QString& error) {
    logLine("【BarrageTool】发生错误，断开连接，错误:" + error);
    // With three servers the first two losses in a row lead to a retry and the third gives up;
    // with one server the first loss does. After resetBarrageData() the list is empty and this
    // branch is not taken.
    if (++socketConnectNum_ >= serversArray_.size() && !serversArray_.isEmpty()) {
        if (showAlert) {
            showAlert("连接弹幕服务器失败");
        }
        closeSocket();
        return;
    }
    lastRecMsgTime_.reset();
    // After reset() the state is closed while the socket may still be open: its loss is reported
    // but starts no retry.
    if (connectState_ != BarrageState::closed) {
        loginChatServFailed();
    }
    onBarrageStatusChanged();
}

void BarrageTool::sendHeartBeat() {
    if (!isConnected()) {
        return;
    }
    if (lastRecMsgTime_ && platform::clock::now() - *lastRecMsgTime_ >= silenceLimit) {
        dropConnection();
        // By timer even without a delay, so that the delegate hears of the closed state first and
        // can still cancel the retry by closing the client.
        retryTimer_.start(0s, [this] { retryConnectIMServer(); });
        onBarrageStatusChanged();
        return;
    }
    socketClient_->write(encodeFrame(FrameType::heartbeat));
}

void BarrageTool::onBarrageStatusChanged() {
    // The state's value is the index, so the lines must match the enumerators in order and number.
    logLine(stateLines[static_cast<std::size_t>(connectState_)]);
    // Set before the delegate is told, so that it finds the raised permission when it reads
    // standing().
    if (connectState_ == BarrageState::loggedIn && standing_.userFansPermission == superAdministrator) {
        standing_.girlEmoPermission = allEmojis;
    }
    notify(&KXBarrageDelegate::didBarrageStatusChanged, connectState_);
}

}  // namespace kx
