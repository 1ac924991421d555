// The push channel: one TCP connection that signs in with a token key, keeps itself alive, reconnects and
// acknowledges what the server pushes. Lives on the task that calls PushLogin.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kernel/module/push/PushFrame.h"
#include "framework/kernel/module/push/PushSign.h"
#include "framework/xplatform/common/TCPCnnSocket.h"
#include "framework/xplatform/common/TCPSocket.h"
#include "framework/xplatform/common/Timer.h"

namespace AV::Push {
class Head;
}
namespace google::protobuf {
class MessageLite;
}

namespace KELU::ROOM {

struct PushServerAddress {
    std::string ip;
    std::uint16_t port = 0;
};

/// What a room login hands out for the push channel.
struct PushTicket {
    std::uint64_t userID = 0;
    std::vector<PushServerAddress> servers;  ///< Tried in order.
    std::string tokenKey;
};

/// Each call may log the client out or disconnect it.
class IKeluPushClientCallback {
public:
    /// At most once for each PushLogin.
    virtual void OnPushLogin(bool success) = 0;
    /// The server has logged the client out; OnPushDisconnect follows.
    virtual void OnPushLogout(bool /*result*/) {}
    /// A channel that was logged in is lost for good.
    virtual void OnPushDisconnect() = 0;
    virtual void OnRecvPush(std::uint32_t subCmd, const std::string& message) = 0;
    virtual void OnServerTime(std::int64_t /*serverTime*/) {}

protected:
    ~IKeluPushClientCallback() = default;
};

/// `connected` begins before the login is answered, and lasts through reconnects.
enum class TcpConnectionState { connected = 0, disconnected = 1, connecting = 2 };

class KeluPushClient final : kelu::CKELUITCPSocketSink, kelu::CKELUITCPCnnSocketSink {
public:
    KeluPushClient();

    /// False, with no callback to follow, when no connection could be started.
    bool PushLogin(std::uint32_t appID, const PushTicket& ticket, IKeluPushClientCallback* callback);
    /// Tells the server and disconnects without waiting for its answer.
    void PushLogout();
    /// Closes the channel and forgets its login, without a report.
    void Disconnect();

    TcpConnectionState ConnectionState() const { return m_eConnectionState; }
    bool IsLoggedIn() const { return login_.isReported; }

private:
    using Head = ::AV::Push::Head;

    enum TimerId : std::uint32_t { keepAliveTimer = 10001, loginTimer = 10002, reconnectTimer = 10003 };

    static constexpr char tag[] = "KeluPush";

    /// From PushLogin to Disconnect.
    struct Login {
        IKeluPushClientCallback* callback = nullptr;
        std::uint32_t appID = 0;
        PushTicket ticket;
        Block16 key{};
        std::size_t serverIndex = 0;
        std::uint32_t sessionId = 0;
        int reconnectCount = 0;
        bool isReported = false;
    };

    /// One TCP connection.
    struct Link {
        std::unique_ptr<kelu::CKELUTCPSocket> socket;
        PushFrameReader reader;
        std::string sendBuffer;
        Block16 handshakeRandom{};
        std::optional<Block16> md5Check;  ///< Known once the login request is built.
    };

    void OnConnected(bool success, kelu::CKELUTCPCnnSocket* socket) override;
    void OnRecv(kelu::CKELUTCPSocket* socket) override;
    void OnSend(kelu::CKELUTCPSocket* socket) override;
    void OnClose(kelu::CKELUTCPSocket* socket) override;
    void OnTimer(std::uint32_t id);

    bool StartConnection(std::size_t firstServer);
    bool TryConnectServer();
    void DoConnected(platform::FileDescriptor descriptor);
    void Reconnect();
    void StopConnection();
    void SafeCallbackOnTcpLoginFailedOrLogout();
    void StartKeepAliveTimer();
    void StopKeepAliveTimer();
    void StopLoginTimer();
    void Flush();

    // The commands.
    Head EncodeHead(std::uint32_t cmd) const;
    bool SendToServer(const Head& head, const google::protobuf::MessageLite& body);
    bool ProcessRecvPacket(const PushFrame& frame);
    bool DoHandShakeReq();
    bool DoHandShakeRes(const Head& head, const std::string& body);
    bool DoLoginReq(const Block16& serverRandom);
    bool DoLoginRes(const Head& head, const std::string& body);
    void DoLogoutReq();
    void DoLogoutRes(const Head& head);
    void DoKeepAliveReq();
    void DoKeepAliveRes(const Head& head, const std::string& body);
    void DoPushReq(const Head& head, const std::string& body);

    TcpConnectionState m_eConnectionState = TcpConnectionState::disconnected;
    Login login_;
    std::unique_ptr<kelu::CKELUTCPCnnSocket> connector_;  ///< While an attempt is in flight.
    Link link_;
    std::uint32_t keepAliveIntervalMs_ = 5000;  ///< Outlasts logins.
    int m_nKeepAliveCount = 0;                  ///< Requests without an answer.
    kelu::CKELUTimer timer_;
};

}  // namespace KELU::ROOM
