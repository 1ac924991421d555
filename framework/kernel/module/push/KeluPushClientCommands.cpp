// The frames that the client sends and answers.
#include <algorithm>
#include <atomic>

#include <av_push.pb.h>

#include "framework/kernel/module/push/KeluPushClient.h"
#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/common/Text.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::ROOM {
namespace {

namespace Push = ::AV::Push;

constexpr std::uint32_t headConst = 10000;
constexpr std::uint32_t minKeepAliveIntervalMs = 15000;
constexpr int g_tcp_keepalive_timeout_max_count = 4;

std::atomic<std::uint32_t> lastFrameSeq = 0;

/// Nothing when the server has refused, or the body is unreadable.
template <typename Message>
std::optional<Message> parseAccepted(const Push::Head& head, const std::string& body) {
    Message message;
    if (head.error_code() != 0 || !message.ParseFromString(body)) {
        return std::nullopt;
    }
    return message;
}

Push::CmdPushRsp acknowledgementOf(const Push::CmdPushReq& push) {
    Push::CmdPushRsp response;
    response.set_push_subcmd(push.push_subcmd());
    response.set_push_type(push.push_type());
    response.set_push_id(push.push_id());
    response.set_ack_id(push.ack_id());
    response.set_context(push.context());
    return response;
}

}  // namespace

Push::Head KeluPushClient::EncodeHead(std::uint32_t cmd) const {
    Head head;
    head.set_appid(login_.appID);
    head.set_user_id64(login_.ticket.userID);
    head.set_session_id(login_.sessionId);
    head.set_head_const(headConst);
    head.set_cmd(cmd);
    head.set_seq(++lastFrameSeq);
    return head;
}

bool KeluPushClient::SendToServer(const Head& head, const google::protobuf::MessageLite& body) {
    const auto frame = EncodePushFrame({head.SerializeAsString(), body.SerializeAsString()});
    if (!frame) {
        KELU_ERROR(tag, "%s, body serialize failed!", "[SendToServer]");
        return false;
    }
    if (link_.socket == nullptr) {
        return false;
    }
    KELU_DEBUG(tag, "%s cmd:%d, seq: %u session id is %d", "[SendToServer]", head.cmd(), head.seq(),
               head.session_id());
    link_.sendBuffer += *frame;
    Flush();
    return true;
}

// False for an unreadable head.
bool KeluPushClient::ProcessRecvPacket(const PushFrame& frame) {
    Head head;
    if (!head.ParseFromString(frame.head)) {
        return false;
    }
    KELU_DEBUG(tag, "%s, cmd=%d, seq=%d", "[ProcessRecvPacket]", head.cmd(), head.seq());
    bool goesOn = true;
    switch (head.cmd()) {
    case Head::CMD_HANDSHAKE_RSP: goesOn = DoHandShakeRes(head, frame.body); break;
    case Head::CMD_LOGIN_RSP: goesOn = DoLoginRes(head, frame.body); break;
    case Head::CMD_LOGOUT_RSP: DoLogoutRes(head); break;
    case Head::CMD_HEARTBEAT_RSP: DoKeepAliveRes(head, frame.body); break;
    case Head::CMD_PUSH_REQ: DoPushReq(head, frame.body); break;
    default: break;
    }
    if (!goesOn) {
        KELU_ERROR(tag, "%s, process packet failed", "ProcessRecvPacket");
        SafeCallbackOnTcpLoginFailedOrLogout();
    }
    return true;
}

bool KeluPushClient::DoHandShakeReq() {
    KELU_NOTICE(tag, "[DoHandShakeReq]");
    const auto head = EncodeHead(Head::CMD_HANDSHAKE_REQ);
    link_.handshakeRandom = MakeClientRandom();
    Push::CmdHandShakeReq request;
    request.set_handshake_sign(encode_handshake_sign(login_.key, {.appID = head.appid(),
                                                                  .userID = head.user_id64(),
                                                                  .seq = head.seq(),
                                                                  .clientRandom = link_.handshakeRandom,
                                                                  .tickMs = kelu::kelu_gettickcount()}));
    if (!SendToServer(head, request)) {
        KELU_ERROR(tag, "%s, send tos failed", "[DoHandShakeReq]");
        return false;
    }
    return true;
}

bool KeluPushClient::DoHandShakeRes(const Head& head, const std::string& body) {
    KELU_NOTICE(tag, "[DoHandShakeRes]");
    const auto response = parseAccepted<Push::CmdHandShakeRsp>(head, body);
    const auto serverRandom = response ? ToBlock16(response->server_random()) : std::nullopt;
    if (!serverRandom) {
        KELU_ERROR(tag, "%s, parse packet failed", "DoHandShakeRes");
        return false;
    }
    KELU_NOTICE(tag, "[DoHandeShakeRes] server_random %s", kelu::KeluBinToHexString(ToBytes(*serverRandom)));
    if (!DoLoginReq(*serverRandom)) {
        KELU_ERROR(tag, "%s, DoLoginReq failed", "DoHandShakeRes");
        return false;
    }
    return true;
}

bool KeluPushClient::DoLoginReq(const Block16& serverRandom) {
    KELU_NOTICE(tag, "[DoLoginReq] %p", this);
    const login_sign_info info{.tickMs = kelu::kelu_gettickcount(),
                               .clientRandom = MakeClientRandom(),
                               .serverRandom = serverRandom};
    link_.md5Check = MakeMd5Check(info.clientRandom, serverRandom);
    Push::CmdLoginReq request;
    request.set_login_flag(info.loginFlag);
    request.set_client_tick(info.tickMs);
    request.set_client_random(ToBytes(link_.handshakeRandom));
    request.set_login_sign(encode_login_sign(login_.key, info));
    return SendToServer(EncodeHead(Head::CMD_LOGIN_REQ), request);
}

bool KeluPushClient::DoLoginRes(const Head& head, const std::string& body) {
    StopLoginTimer();
    KELU_DEBUG(tag, "[DoLoinRes] errorCode %d, %p", head.error_code(), this);
    const auto response = parseAccepted<Push::CmdLoginRsp>(head, body);
    if (!response) {
        KELU_ERROR(tag, "%s, parse packet failed", "DoLoginRes");
        return false;
    }
    login_.sessionId = head.session_id();
    KELU_NOTICE(tag, "[DoLoingRes] session id %d", login_.sessionId);
    if (!link_.md5Check || ToBlock16(response->md5_check()) != link_.md5Check) {
        KELU_ERROR(tag, "%s, check md5 failed", "DoLoginRes");
        return false;
    }
    // Only now, or a server that accepts each connection and drops it would be tried for ever.
    login_.reconnectCount = 0;
    StartKeepAliveTimer();
    if (!std::exchange(login_.isReported, true)) {
        login_.callback->OnPushLogin(true);
    }
    if (login_.callback != nullptr) {
        login_.callback->OnServerTime(static_cast<std::int64_t>(response->server_time()));
    }
    return true;
}

void KeluPushClient::DoLogoutReq() {
    KELU_NOTICE(tag, "[DoLogoutReq]");
    if (!link_.md5Check) {
        KELU_ERROR(tag, "%s, has reset", "[DoLogoutReq]");
        return;
    }
    Push::CmdLogoutReq request;
    request.set_reason(0);
    request.set_md5_check(ToBytes(*link_.md5Check));
    SendToServer(EncodeHead(Head::CMD_LOGOUT_REQ), request);
}

// The client never waits for an answer to its own logout, so this is the server's doing.
void KeluPushClient::DoLogoutRes(const Head& head) {
    KELU_NOTICE(tag, "%s, errorCode:%d", "[DoLogoutRes]", head.error_code());
    link_ = {};
    login_.callback->OnPushLogout(true);
    SafeCallbackOnTcpLoginFailedOrLogout();
}

void KeluPushClient::DoKeepAliveReq() {
    if (m_nKeepAliveCount > g_tcp_keepalive_timeout_max_count) {
        KELU_ERROR(tag, "%s, m_nKeepAliveCount > g_tcp_keepalive_timeout_max_count", "[DoKeepAliveReq]");
        return SafeCallbackOnTcpLoginFailedOrLogout();
    }
    ++m_nKeepAliveCount;
    SendToServer(EncodeHead(Head::CMD_HEARTBEAT_REQ), Push::CmdHeartBeatReq());
}

void KeluPushClient::DoKeepAliveRes(const Head& head, const std::string& body) {
    const auto response = parseAccepted<Push::CmdHeartBeatRsp>(head, body);
    if (!response) {
        KELU_ERROR(tag, "%s, DoKeepAliveRes errr= %d", "[DoKeepAliveRes]", head.error_code());
        return;
    }
    m_nKeepAliveCount = 0;
    keepAliveIntervalMs_ = std::max(response->keepalive_interval(), minKeepAliveIntervalMs);
    StartKeepAliveTimer();
    login_.callback->OnServerTime(static_cast<std::int64_t>(response->server_time()));
}

void KeluPushClient::DoPushReq(const Head& head, const std::string& body) {
    const auto push = parseAccepted<Push::CmdPushReq>(head, body);
    if (!push) {
        KELU_ERROR(tag, "%s, parse packet failed, errcode=%d", "[DoPushReq]", head.error_code());
        return;
    }
    login_.callback->OnRecvPush(push->push_subcmd(), push->push_message());
    if (push->ack_id() != 0) {
        SendToServer(EncodeHead(Head::CMD_PUSH_RSP), acknowledgementOf(*push));
    }
}

}  // namespace KELU::ROOM
