#include "framework/av/stream/KeluLiveStreamMgr.h"

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/stream/StreamUrls.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

constexpr std::uint32_t anchorHeartbeatType = 1;

}  // namespace

CKeluLiveStreamMgr::CKeluLiveStreamMgr(Services& services)
    : services_(services),
      setting_(services.setting),
      statistics_(services.dataCollector),
      timer_([this](std::uint32_t id) { OnTimer(id); }, &services.mainTask) {}

// A running heartbeat finds no sign-in at its next tick, and stops itself.
void CKeluLiveStreamMgr::Reset() {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::Reset] enter");
    session_ = {};
}

std::uint32_t CKeluLiveStreamMgr::Send(Request request, CKeluHttpCenter::Done done) {
    if (session_.sessionSecret.empty()) {
        session_.sessionSecret = std::to_string(GetWallSeconds());
    }
    const auto handler = [this, request, done = std::move(done)](const HttpResult& result) {
        if (request.reportsRetries) {
            statistics_.AddTaskMsg(result.seq, {{kKeluTaskMsgRetryCount, result.retryCount}});
        }
        if (request.reportsReachability && result.error != httpTooFrequentError) {
            setting_.AddServerCmdResult(request.hosts, !IsTCPConnectionError(result.error));
        }
        done(result);
    };
    const auto openTask = [&](std::uint32_t seq) {
        statistics_.SetTaskStarted(seq, request.taskName, request.taskMessages);
    };
    return services_.StartRequest(request.hosts, request.path, request.members, life_.Bind(handler), openTask,
                                  session_.sessionSecret);
}

JsonObject CKeluLiveStreamMgr::Identity() const {
    return JsonObject().AddIfSet("id_name", setting_.GetUserID()).AddIfSet("live_channel", session_.channel);
}

std::string CKeluLiveStreamMgr::ServiceName(const std::string& streamID) const {
    return ServiceStreamName(streamID, setting_.GetAppID(), setting_.GetUseTestEnv());
}

std::optional<std::string> CKeluLiveStreamMgr::Filled(const std::string& urlTemplate,
                                                      const std::string& streamID) const {
    return FormatUrl(urlTemplate, streamID, setting_.GetAppID(), setting_.GetUseTestEnv());
}

bool CKeluLiveStreamMgr::AudienceLogin(const std::string& userID, const std::string& userName,
                                       const std::string& channel) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::AudienceLogin], useID: %s, userName: %s, chn: %s", userID,
                userName, channel);
    if (userID.empty() || channel.empty()) {
        setting_.Verbose("userID(%s) is empty or ChannelID(%s) is empty", userID, channel);
        return false;
    }
    services_.logUploader.UploadLogFile(false);
    session_.loginType |= kLoginAudience;
    session_.channel = channel;
    return true;
}

bool CKeluLiveStreamMgr::AudienceLogout(const std::string& userID) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::AudienceLogout], userID: %s, liveID: %u, login type: %d",
                userID, session_.liveId, session_.loginType);
    if (!(session_.loginType & kLoginAudience)) {
        return false;
    }
    Reset();
    return true;
}

bool CKeluLiveStreamMgr::AnchorLogin(const std::string& title, const std::string& streamID, int flag,
                                     const std::vector<PingServerResult>& pingResults) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::AnchorLogin], userID: %s, userName: %s, stream: %s, flag: %x",
                setting_.GetUserID(), setting_.GetUserName(), streamID, flag);
    if (setting_.GetUserID().empty() || setting_.GetUserName().empty() || session_.channel.empty()) {
        return false;
    }
    // The answer to an earlier sign-out must not undo this sign-in.
    session_.pendingLogoutSeq = 0;
    // A mix needs the service to know of the stream.
    if (flag != publishWithMixing && setting_.GetPublishInfoStrategy() == LiveServiceStrategy::urlTemplate) {
        if (PretendToAnchorLogin(streamID)) {
            return true;
        }
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::AnchorLogin], Cannot PretendToAnchorLogin.");
    }
    return DoAnchorLogin(title, streamID, flag, pingResults);
}

bool CKeluLiveStreamMgr::DoAnchorLogin(const std::string& title, const std::string& streamID, int flag,
                                       const std::vector<PingServerResult>& pingResults) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::DoAnchorLogin]");
    JsonObject members{{"id_name", setting_.GetUserID()},
                       {"nick_name", setting_.GetUserName()},
                       {"net_type", setting_.GetNetType()}};
    members.AddIfSet("term_type", setting_.GetHostOSInfoEx())
        .Add("live_type", g_nBizType.load())
        .Add("flag", flag)
        .Add("title", title.empty() ? "." : title)
        .AddIfSet("stream_id", ServiceName(streamID))
        .Add("live_channel", session_.channel);
    if (!pingResults.empty()) {
        members.Add("speed_detail", PackPingServerResult(pingResults));
    }
    members.AddIfSet("region_id", setting_.GetRegionID());
    session_.pendingLoginSeq = Send({.path = "/anchor/login",
                                     .members = members,
                                     .taskName = kKeluTaskAnchorLogin,
                                     .taskMessages = {{"stream", streamID}, {"client", statisticsClientType}},
                                     .reportsReachability = true},
                                    [=, this, userID = setting_.GetUserID()](const HttpResult& result) {
                                        HandleAnchorLoginRsp(result, streamID, userID);
                                    });
    return session_.pendingLoginSeq != 0;
}

bool CKeluLiveStreamMgr::PretendToAnchorLogin(const std::string& streamID) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::PretendToAnchorLogin] enter");
    const auto publishUrl = Filled(setting_.GetPublishUrlTemplate(), streamID);
    if (!publishUrl) {
        return false;
    }
    session_.loginType |= kLoginAnchor;
    session_.publishStreamAlias = streamID;
    const auto stream = ConstructStreamInfo(streamID, true);
    if (!stream) {
        return false;
    }
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::PretendToAnchorLogin], CONSTRUCT %s publish info", streamID);
    const KeluLivePublishInfo info{.streamAlias = streamID, .publishUrl = *publishUrl, .stream = *stream};
    runner_.AsyncRun(
        [this, info] {
            if (callback_) {
                callback_->OnLoginToPublishResult(0, setting_.GetUserID(), GetCurrentChannelID(), "", info);
            }
        },
        &services_.mainTask);
    return true;
}

void CKeluLiveStreamMgr::HandleAnchorLoginRsp(const HttpResult& result, const std::string& streamID,
                                              const std::string& userID) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::DoAnchorLogin] RSP, error: %u.", result.error);
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::HandleAnchorLoginRsp], error: %u", result.error);
    if (result.seq != session_.pendingLoginSeq) {
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::HandleAnchorLoginRsp], rsp seq: %u, expecting: %u",
                   result.seq, session_.pendingLoginSeq);
        statistics_.SetTaskFinished(result.seq, result.error, "seq mismatched");
        return;
    }
    session_.pendingLoginSeq = 0;
    const StreamReply reply(result);
    statistics_.SetTaskFinished(result.seq, reply.code, reply.message);
    if (IsTCPConnectionError(result.error) && PretendToAnchorLogin(streamID)) {
        return;
    }

    // A refusal may come without data, and must still reach the attempt that waits for it.
    const CKeluJson data = reply.data();
    const auto echoed = [&](const char* key, const std::string& asked) {
        return !reply.json.IsValid() || (reply.code != 0 && !data.HasMember(key)) ? asked
                                                                                  : data[key].AsString();
    };
    const std::string idName = echoed("id_name", userID);
    const std::string liveChannel = echoed("live_channel", session_.channel);
    KeluLivePublishInfo info;
    std::string mixStreamAlias;
    if (reply.json.IsValid()) {
        KELU_DEBUG(logTag, "[CKeluLiveStreamMgr::HandleAnchorLoginRsp] %s", result.body);
        KELU_NOTICE(logTag, "[[CKeluLiveStreamMgr::HandleAnchorLoginRsp]], %d, %s", reply.code,
                    reply.message);
        info = ReadGrant(data, idName);
        session_.streams = Json2LiveStreams(data["play"]);
        for (const KeluLiveStream& stream : session_.streams) {
            mixStreamAlias = stream.type == KeluLiveStream::Type::mixed ? stream.streamAlias : mixStreamAlias;
            info.stream = stream.streamAlias == info.streamAlias ? stream : info.stream;
        }
        if (data["hb_type"]["type"].AsUInt() == anchorHeartbeatType) {
            SetHeartBeatInterval(data["hb_type"]["interval"].AsUInt());
        }
    }
    if (result.error != 0) {
        setting_.Verbose("Anchor Start Publish Error[%u]. Check Your Network!", result.error);
    } else if (reply.code != 0) {
        setting_.Verbose("Anchor Start Publish Error. Error[%u]: %s", reply.code, reply.codeText());
    } else {
        session_.loginType |= kLoginAnchor;
        session_.liveId = data["live_id"].AsUInt();
        session_.channel = liveChannel;
        session_.publishStreamAlias = info.streamAlias;
        serverStreamId_ = data["stream_id"].AsString();
    }
    if (callback_) {
        callback_->OnLoginToPublishResult(reply.code, idName, liveChannel, mixStreamAlias, info);
    }
}

KeluLivePublishInfo CKeluLiveStreamMgr::ReadGrant(const CKeluJson& data, const std::string& idName) {
    KeluLivePublishInfo info{.streamAlias = data["stream_alias"].AsString(),
                             .publishUrl = data["publish_url"].AsString(),
                             .ultraRtmpUrl = data["lm_tpl"]["rtmp_url"].AsString()};
    if (const auto url = Filled(data["lm_tpl"]["publish_url"].AsString(), info.streamAlias)) {
        const bool authenticates = setting_.GetInitData().openAuth;
        info.ultraPublishUrl = AddParamsToUrl(
            *url, authenticates ? ConstructKeluID(setting_.GetAppID(), info.streamAlias, idName) : "");
    }
    for (const std::string& host : data["publish_ips"].AsStrings()) {
        std::ranges::transform(services_.dns.DNSResolve(host), std::back_inserter(info.ultraSrcIps),
                               &HostAddress::ip);
    }
    return info;
}

bool CKeluLiveStreamMgr::AnchorLogout(int stopFlag, const std::string& thirdDefineData) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::AnchorLogout], liveID: %u, login type: %d", session_.liveId,
                session_.loginType);
    JsonObject members;
    members.AddIfSet("stream_id", serverStreamId_).Add("live_id", session_.liveId);
    if (stopFlag != 0) {
        members.Add("stop_flag", stopFlag);
    }
    members.AddIfSet("third_define_data", thirdDefineData);
    session_.pendingLogoutSeq = Send({.path = "/anchor/logout",
                                      .members = members,
                                      .taskName = kKeluTaskAnchorLogout,
                                      .taskMessages = {{"client", statisticsClientType}}},
                                     std::bind_front(&CKeluLiveStreamMgr::HandleAnchorLogoutRsp, this));
    return session_.pendingLogoutSeq != 0;
}

void CKeluLiveStreamMgr::HandleAnchorLogoutRsp(const HttpResult& result) {
    const StreamReply reply(result);
    if (result.error != 0) {
        setting_.Verbose("Anchor Logout Error[%u]. Check Your Network", result.error);
    } else if (reply.code != 0) {
        setting_.Verbose("Anchor Logout Error. Error[%u]: %s", reply.code, reply.codeText());
    }
    statistics_.SetTaskFinished(result.seq, reply.code, reply.message);
    if (result.seq != session_.pendingLogoutSeq) {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::HandleAnchorLogoutRsp], rsp seq: %u, expecting: %u",
                    result.seq, session_.pendingLogoutSeq);
        return;
    }
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::OnStopPublishResult], err: %d, stream count: %d", reply.code,
                session_.streams.size());
    session_.pendingLogoutSeq = 0;
    session_.loginType &= ~kLoginAnchor;
    session_.sendsHeartbeats = false;
    if (session_.streams.size() == 1 && session_.streams[0].streamAlias == session_.publishStreamAlias) {
        session_.liveId = 0;
    }
}

std::optional<KeluLiveStream> CKeluLiveStreamMgr::FindStreamInfo(const std::string& streamID,
                                                                 bool acceptConstruct) const {
    if (streamID.empty()) {
        return std::nullopt;
    }
    const auto cached = std::ranges::find(session_.streams, streamID, [](const auto& stream) {
        return CrackStreamParams(stream.streamAlias).id;
    });
    if (cached != session_.streams.end()) {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::FindStreamInfo], FOUND %s stream info IN CACHE", streamID);
        return *cached;
    }
    const LiveServiceStrategy strategy = setting_.GetPlayInfoStrategy();
    auto stream = strategy == LiveServiceStrategy::urlTemplate || acceptConstruct
                      ? ConstructStreamInfo(streamID, false)
                      : std::nullopt;
    if (stream) {
        KELU_NOTICE(logTag,
                    "[CKeluLiveStreamMgr::FindStreamInfo], CONSTRUCT %s stream info, strategy: %s, accept "
                    "construct: %d",
                    streamID, KeluDescription(strategy), acceptConstruct);
    } else {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::FindStreamInfo], stream %s NOT FOUND", streamID);
    }
    return stream;
}

std::optional<KeluLiveStream> CKeluLiveStreamMgr::ConstructStreamInfo(const std::string& streamID,
                                                                      bool onlyFirst) const {
    const auto urlsFrom = [&](const std::vector<std::string>& templates) {
        std::vector<std::string> urls;
        for (const std::string& urlTemplate : templates) {
            if (const auto url = Filled(urlTemplate, streamID); url && (urls.empty() || !onlyFirst)) {
                urls.push_back(*url);
            }
        }
        return urls;
    };
    const KeluLiveStream stream{.streamAlias = streamID,
                                .rtmpUrls = urlsFrom(setting_.GetRtmpUrlTempalte()),
                                .hlsUrls = urlsFrom(setting_.GetHlsUrlTemplate()),
                                .hdlUrls = urlsFrom(setting_.GetFlvUrlTempalte())};
    return stream.rtmpUrls.empty() && stream.hdlUrls.empty() ? std::nullopt : std::optional(stream);
}

}  // namespace KELU::AV
