// What all requests share, and those for the session, its streams and its users.
#include "framework/room/KeluRoomClient.h"

#include "framework/xplatform/common/Time.h"

namespace KELU::ROOM {
namespace {

using kelu::JsonObject;

constexpr char tag[] = "RoomClient";
constexpr char streamPath[] = "/liveroom/stream";
constexpr auto unreadableReplyError = static_cast<std::int32_t>(kelu::unreadableReplyError);

bool isAwaited(const char* request, std::uint32_t seq, std::uint32_t awaitedSeq) {
    if (seq != awaitedSeq) {
        KELU_ERROR(tag, "[%s], rsp seq: %u, expecting: %u", request, seq, awaitedSeq);
    }
    return seq == awaitedSeq;
}

KeluLoginRoomResult readLoginResult(const kelu::CKeluJson& data) {
    const auto anchor = data["anchor_info"];
    KeluLoginRoomResult result{
        .roomId = data[kRoomId].AsString(),
        .ticket = {.userID = data["id"].AsUInt64(), .tokenKey = data["token_key"].AsString()},
        .hbIntervalMs = data["hb_interval"].AsUInt(),
        .streamList = ReadStreamList(data),
        .anchor = {anchor["anchor_id_name"].AsString(), anchor["anchor_nick_name"].AsString()},
        .anchorUserID64 = anchor["anchor_id"].AsUInt64()};
    for (const auto& entry : data["push_servers"].Items()) {
        PushServerAddress server{entry["push_ip"].AsString(),
                                 static_cast<std::uint16_t>(entry["push_port"].AsUInt())};
        if (!server.ip.empty() && server.port != 0) {
            result.ticket.servers.push_back(std::move(server));
        }
    }
    return result;
}

}  // namespace

KeluRoomClient::KeluRoomClient(const RoomServices& services, const KeluRoomInfo& roomInfo,
                               IKeluRoomClientCallback& callback)
    : services_(services), roomInfo_(roomInfo), callback_(callback) {}

kelu::CKeluJson KeluRoomClient::Reply::PushMessage() const {
    const auto text = data[kPushMessage].AsString();
    return error == 0 && !text.empty() ? kelu::CKeluJson(text) : kelu::CKeluJson();
}

JsonObject KeluRoomClient::Command(KeluSendMessageType subCmd, const JsonObject& message) {
    return {{kPushSubcmd, subCmd}, {kPushMessage, GetStringFromJson(message)}};
}

std::uint32_t KeluRoomClient::Start(Request request, OnReply onReply) {
    if (sessionSecret_.empty()) {
        sessionSecret_ = kelu::format("%llu", kelu::GetWallSeconds());
    }
    JsonObject fields;
    AddCommonField(fields);
    fields.Append(request.fields);

    Setting& setting = services_.setting;
    auto prepare = [&setting, fields, sender = setting.GetSender(), secret = sessionSecret_,
                    url = setting.GetBaseUrl() + request.path](std::uint32_t seq,
                                                               kelu::CKeluHttpClient& client) {
        JsonObject document;
        KeluAddCommonFiled(document, sender, secret, seq);
        client.SetUserAgent(setting.GetUserAgent());
        return client.Post(
            url, BuildReqFromJson(document.Append(fields), kelu::EnvelopeForm::json, "[RBuildReqFromJson]"),
            true);
    };
    auto done = [services = services_, line = request.replyLine, uploads = request.uploadsStatistics,
                 roomId = roomInfo_.roomId,
                 report = scope_.Bind(std::move(onReply))](const kelu::HttpResult& result) mutable {
        KELU_DEBUG(tag, line, result.error, result.body);
        services.collector.SetTaskFinished(result.seq, result.error);
        if (uploads) {
            services.collector.Upload(services.setting.GetUserID());
        }
        const kelu::ServiceReply reply(result);
        report(Reply{result.seq, static_cast<std::int32_t>(reply.error), reply.json["data"], roomId});
    };
    return services_.httpCenter.StartRequest(std::move(prepare), std::move(done), [&](std::uint32_t seq) {
        services_.collector.SetTaskStarted(seq, request.taskName, request.taskMsgs);
    });
}

void KeluRoomClient::AddCommonField(JsonObject& document) const {
    const Setting& setting = services_.setting;
    const auto user = setting.GetUser();
    document.AddIfSet(kRoomId, roomInfo_.roomId)
        .Add("role", roomInfo_.role)
        .Add("id", setting.GetUserID64())
        .AddIfSet("id_name", user.userId)
        .AddIfSet("nick_name", user.userName)
        .Add("net_type", setting.GetNetType())
        .Add("term_itype", GetOSPlatform());
}

JsonObject KeluRoomClient::ConfigList() const {
    return {{"config_list", JsonObject{{"room_create_flag", int{roomInfo_.audienceCreateRoom}},
                                       {"user_state_flag", int{roomInfo_.userStateUpdate}}}}};
}

void KeluRoomClient::LoginRoom() {
    loginSeq_ = Start({.path = "/liveroom/login",
                       .fields = JsonObject().AddIfSet("room_name", roomInfo_.roomName).Append(ConfigList()),
                       .taskName = "LoginRoomHttp",
                       .taskMsgs = {{"RoomId", roomInfo_.roomId}},
                       .uploadsStatistics = true,
                       .replyLine = "[LoginRoom] error: %u, rsp: %s"},
                      [this](const Reply& reply) { HandleLoginRsp(reply); });
}

void KeluRoomClient::HandleLoginRsp(const Reply& reply) {
    if (!isAwaited("LoginRoom", reply.seq, loginSeq_)) {
        return;
    }
    KELU_DEBUG(tag, "[loginRoom] error: %u", reply.error);
    // An unreadable reply fails the login as one that names no push server.
    callback_.OnLoginRoomResult(reply.error == unreadableReplyError ? 0 : reply.error,
                                reply.error == 0 ? readLoginResult(reply.data) : KeluLoginRoomResult());
}

void KeluRoomClient::Logout() {
    Start({.path = "/liveroom/logout",
           .fields = ConfigList(),
           .taskName = "RoomLogout",
           .taskMsgs = {{"RoomId", roomInfo_.roomId}, {"RoomRole", roomInfo_.role}},
           .uploadsStatistics = true,
           .replyLine = "[Logout] error: %u, rsp: %s"},
          [](const Reply&) {});
}

void KeluRoomClient::HeartBeat() {
    Start({.path = "/liveroom/hb", .taskName = "HeartBeat", .replyLine = "[HeartBeat] error: %u, rsp: %s"},
          [this](const Reply& reply) {
              const auto& data = reply.data;
              callback_.OnHeartBeat(reply.error, {data["stream_seq"].AsUInt(), data["user_seq"].AsUInt()},
                                    data[kRoomId].AsString());
          });
}

void KeluRoomClient::SendStreamUpdateInfo(KeluStreamUpdateType type, const std::string& streamId,
                                          const std::string& extraInfo, std::uint32_t sendSeq) {
    const auto subCmd = type == KeluStreamUpdateType::added ? KeluSendMessageType::streamAdded
                                                            : KeluSendMessageType::streamDeleted;
    // The statistics service files these two under the name of the next request.
    Start({.path = streamPath,
           .fields = Command(subCmd, JsonObject{{"stream_id", streamId}}.AddIfSet("extra_info", extraInfo)),
           .taskName = "SendStreamExtraInfo",
           .taskMsgs = {{"type", type},
                        {"streamId", streamId},
                        {"extraInfo", extraInfo},
                        {"RoomId", roomInfo_.roomId},
                        {"sendSeq", sendSeq}},
           .uploadsStatistics = true,
           .replyLine = "[SendStreamUpdateInfo] error: %u, rsp: %s"},
          [this, sendSeq](const Reply& reply) {
              callback_.OnSendStreamUpdateInfo(reply.error, reply.roomId, sendSeq);
          });
}

void KeluRoomClient::SendStreamExtraInfo(const std::string& streamId, const std::string& extraInfo,
                                         std::uint32_t sendSeq) {
    Start({.path = streamPath,
           .fields = Command(KeluSendMessageType::streamExtraInfo,
                             {{"stream_id", streamId}, {"extra_info", extraInfo}}),
           .taskName = "SendStreamExtraInfo",
           .taskMsgs = {{"streamId", streamId},
                        {"extraInfo", extraInfo},
                        {"RoomId", roomInfo_.roomId},
                        {"sendSeq", sendSeq}},
           .replyLine = "[SendStreamExtraInfo] error: %u, rsp: %s"},
          [this, sendSeq](const Reply& reply) {
              callback_.OnSendStreamExtraInfo(reply.error, reply.roomId, sendSeq);
          });
}

void KeluRoomClient::GetCurrentStreamList() {
    streamListSeq_ = Start({.path = streamPath,
                            .fields = {{kPushSubcmd, KeluSendMessageType::getStreamList}},
                            .taskName = "GetCurrentStreamList",
                            .uploadsStatistics = true,
                            .replyLine = "[GetCurrentStreamList] error: %u, rsp: %s"},
                           [this](const Reply& reply) { HandleGetStreamListRsp(reply); });
}

void KeluRoomClient::HandleGetStreamListRsp(const Reply& reply) {
    if (!isAwaited("GetCurrentStreamList", reply.seq, streamListSeq_)) {
        return;
    }
    // A missing list is not an empty one, which would delete every stream.
    if (const auto message = reply.PushMessage(); message.IsObject()) {
        callback_.OnGetCurrentStreamList(0, ReadStreamList(message), reply.data[kRoomId].AsString());
    } else {
        callback_.OnGetCurrentStreamList(reply.error != 0 ? reply.error : unreadableReplyError, {}, {});
    }
}

void KeluRoomClient::GetCurrentUserList(std::uint32_t startIndex, bool timeAscend) {
    Start({.path = "/liveroom/userlist",
           .fields = {{"user_index", startIndex}, {"sort_type", timeAscend ? 0 : 1}},
           .taskName = "GetCurrentUserList",
           .taskMsgs = {{"CurrentIndex", startIndex}, {"TimeAscend", timeAscend}},
           .replyLine = "[GetCurrentUserList] error: %u, rsp: %s"},
          [this, startIndex](const Reply& reply) { HandleGetUserListRsp(reply, startIndex); });
}

void KeluRoomClient::HandleGetUserListRsp(const Reply& reply, std::uint32_t startIndex) {
    const auto& data = reply.data;
    UserPage page{.startIndex = startIndex,
                  .lastIndex = data["ret_user_index"].AsUInt(),
                  .serverIndex = data["server_user_index"].AsUInt(),
                  .userSeq = data["server_user_seq"].AsUInt()};
    for (const auto& entry : data["user_list"].Items()) {
        if (const auto [userId, userName] = ReadUser(entry); IsValidId(userId)) {
            const auto role =
                userId == roomInfo_.anchor.userId ? KeluRoomRole::anchor : KeluRoomRole::audience;
            page.users.push_back({userId, userName, KeluUserUpdateFlag::joined, role});
        }
    }
    callback_.OnGetCurrentUserList(reply.error, page, data[kRoomId].AsString());
}

}  // namespace KELU::ROOM
