// The connection and its timers.
#include "framework/kernel/module/push/KeluPushClient.h"

#include "framework/xplatform/common/Log.h"

namespace KELU::ROOM {
namespace {

constexpr std::uint32_t connectTimeoutMs = 5000;
constexpr std::uint32_t loginTimeoutMs = 30000;
constexpr std::uint32_t reconnectIntervalMs = 2000;
constexpr int maxReconnects = 5;

}  // namespace

KeluPushClient::KeluPushClient() : timer_([this](std::uint32_t id) { OnTimer(id); }) {}

bool KeluPushClient::PushLogin(std::uint32_t appID, const PushTicket& ticket,
                               IKeluPushClientCallback* callback) {
    KELU_NOTICE(tag, "[PushLogin]");
    const auto key = ToBlock16(ticket.tokenKey);
    if (!key || callback == nullptr || ticket.servers.empty()) {
        KELU_ERROR(tag, "[PushLogin] key.empty() || !pCallback || vecServers.empty()");
        return false;
    }
    Disconnect();
    login_ = {.callback = callback, .appID = appID, .ticket = ticket, .key = *key};
    if (!StartConnection(0)) {
        KELU_ERROR(tag, "[PushLogin],StartConnection failed");
        Disconnect();
        return false;
    }
    timer_.SetTimer(reconnectIntervalMs, reconnectTimer, false);
    m_eConnectionState = TcpConnectionState::connecting;
    return true;
}

void KeluPushClient::PushLogout() {
    KELU_NOTICE(tag, "[PushLogout]");
    switch (m_eConnectionState) {
    case TcpConnectionState::connecting: return Disconnect();
    case TcpConnectionState::connected: DoLogoutReq(); return StopConnection();
    case TcpConnectionState::disconnected:
        KELU_ERROR(tag, "[PushLogout],m_eConnectionState == TcpConnectionState_Disconnected, already logout");
    }
}

void KeluPushClient::Disconnect() {
    m_eConnectionState = TcpConnectionState::disconnected;
    connector_.reset();
    link_ = {};
    login_ = {};
    StopKeepAliveTimer();
    StopLoginTimer();
    timer_.KillTimer(reconnectTimer);
}

void KeluPushClient::StopConnection() {
    KELU_NOTICE(tag, "[StopConnection]");
    Disconnect();
}

// A lost channel is reported while it is still open, so that the callback can log out over it.
void KeluPushClient::SafeCallbackOnTcpLoginFailedOrLogout() {
    IKeluPushClientCallback* const callback = login_.callback;
    if (login_.isReported) {
        callback->OnPushDisconnect();
        return Disconnect();
    }
    StopConnection();
    if (callback != nullptr) {
        callback->OnPushLogin(false);
    }
}

bool KeluPushClient::StartConnection(std::size_t firstServer) {
    KELU_NOTICE(tag, "[StartConnection]");
    for (login_.serverIndex = firstServer; login_.serverIndex < login_.ticket.servers.size();
         ++login_.serverIndex) {
        if (TryConnectServer()) {
            return true;
        }
    }
    return false;
}

bool KeluPushClient::TryConnectServer() {
    const auto& [ip, port] = login_.ticket.servers[login_.serverIndex];
    connector_ = kelu::KELUCreateNoneProxyCnnTCPSocket();
    connector_->SetSink(this);
    if (!connector_->Connect(ip, port, connectTimeoutMs)) {
        KELU_NOTICE(tag, "[TryConnectServer] create TCP socket failed");
        connector_.reset();
    }
    return connector_ != nullptr;
}

void KeluPushClient::OnConnected(bool success, kelu::CKELUTCPCnnSocket* socket) {
    auto descriptor = socket->Detach();
    connector_.reset();
    const bool isReconnect = m_eConnectionState == TcpConnectionState::connected;
    if (isReconnect) {
        KELU_NOTICE(tag, "[OnConnected], already connected state, retry=%d", success);
    }
    if (success) {
        DoConnected(std::move(descriptor));
    } else if (!isReconnect) {
        KELU_ERROR(tag, "%s, state err", "OnConnected");
        if (!StartConnection(login_.serverIndex + 1)) {
            KELU_ERROR(tag, "%s, StartConnection failed", "OnConnected");
            SafeCallbackOnTcpLoginFailedOrLogout();
        }
    }
}

void KeluPushClient::DoConnected(platform::FileDescriptor descriptor) {
    KELU_NOTICE(tag, "[DoConnected]");
    m_eConnectionState = TcpConnectionState::connected;
    m_nKeepAliveCount = 0;
    link_ = {.socket = kelu::KELUCreateTCPSocket()};
    link_.socket->SetSink(this);
    link_.socket->Attach(std::move(descriptor));
    if (!DoHandShakeReq()) {
        KELU_ERROR(tag, "%s, DoHandShakeReq failed", "DoConnected");
        return SafeCallbackOnTcpLoginFailedOrLogout();
    }
    KELU_DEBUG(tag, "[StartLoginTimer]");
    timer_.SetTimer(loginTimeoutMs, loginTimer, true);
}

// Recovery is left to the next reconnect check.
void KeluPushClient::OnClose(kelu::CKELUTCPSocket* socket) {
    KELU_DEBUG(tag, "[OnClose], %p", socket);
    link_ = {};
}

void KeluPushClient::Reconnect() {
    KELU_NOTICE(tag, "[Reconnect]");
    StopKeepAliveTimer();
    StopLoginTimer();
    if (login_.reconnectCount >= maxReconnects) {
        return SafeCallbackOnTcpLoginFailedOrLogout();
    }
    KELU_NOTICE(tag, "try reconnet");
    ++login_.reconnectCount;
    if (TryConnectServer()) {
        KELU_NOTICE(tag, "try reconnet ok");
    }
}

void KeluPushClient::OnTimer(std::uint32_t id) {
    if (id == keepAliveTimer) {
        DoKeepAliveReq();
    } else if (id == loginTimer) {
        SafeCallbackOnTcpLoginFailedOrLogout();
    } else if (link_.socket == nullptr && connector_ == nullptr) {
        Reconnect();
    }
}

void KeluPushClient::StartKeepAliveTimer() {
    KELU_DEBUG(tag, "[StartKeepAliveTimer]");
    timer_.SetTimer(keepAliveIntervalMs_, keepAliveTimer, false);
}

void KeluPushClient::StopKeepAliveTimer() {
    KELU_DEBUG(tag, "[StopKeepAliveTimer]");
    timer_.KillTimer(keepAliveTimer);
}

void KeluPushClient::StopLoginTimer() {
    KELU_DEBUG(tag, "[StopLoginTimer]");
    timer_.KillTimer(loginTimer);
}

void KeluPushClient::OnRecv(kelu::CKELUTCPSocket* socket) {
    std::string bytes(socket->GetUnReadDataLen(), '\0');
    if (bytes.empty()) {
        KELU_ERROR(tag, "[OnRecv], datalen == 0");
        return SafeCallbackOnTcpLoginFailedOrLogout();
    }
    const auto length = socket->Recv(bytes.data(), bytes.size());
    if (length <= 0) {
        KELU_ERROR(tag, "[OnRecv], lenRecv == 0");
        return SafeCallbackOnTcpLoginFailedOrLogout();
    }
    link_.reader.Append({bytes.data(), static_cast<std::size_t>(length)});

    // A handler that disconnects leaves an empty reader behind, which ends the loop.
    auto frame = link_.reader.Next();
    while (frame && ProcessRecvPacket(*frame)) {
        frame = link_.reader.Next();
    }
    if (frame || link_.reader.IsBad()) {
        KELU_ERROR(tag, "%s, bad packet", "ProcessRecvPacket");
        SafeCallbackOnTcpLoginFailedOrLogout();
    }
}

void KeluPushClient::OnSend(kelu::CKELUTCPSocket*) {
    Flush();
}

// A broken connection announces itself through OnClose.
void KeluPushClient::Flush() {
    auto& waiting = link_.sendBuffer;
    const auto written = link_.socket->Send(waiting.data(), waiting.size());
    waiting.erase(0, written < 0 ? waiting.size() : static_cast<std::size_t>(written));
    link_.socket->SelectEvent(kelu::socketRead | (waiting.empty() ? 0 : kelu::socketWrite));
}

}  // namespace KELU::ROOM
