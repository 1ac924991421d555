// The heartbeat, the channel's stream list and the fetch of another channel's.

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/stream/KeluLiveStreamMgr.h"

namespace KELU::AV {
namespace {

constexpr std::uint32_t heartbeatTimer = 1;
constexpr std::uint32_t failuresUntilChannelIsLost = 10;
// Keeps the period within the timer's 32 bits of milliseconds.
constexpr std::uint32_t longestIntervalSeconds = UINT32_MAX / 1000;

}  // namespace

void CKeluLiveStreamMgr::SetHeartBeatInterval(std::uint32_t seconds) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::SetHeartBeatInterval], %u", seconds);
    session_.sendsHeartbeats = true;
    timer_.KillTimer(heartbeatTimer);
    if (seconds != 0) {
        timer_.SetTimer(std::min(seconds, longestIntervalSeconds) * 1000, heartbeatTimer, false);
    }
}

void CKeluLiveStreamMgr::OnTimer(std::uint32_t id) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::OnTimer], login type: %u, timer: %u", session_.loginType, id);
    if (session_.loginType != kLoginNone && session_.sendsHeartbeats) {
        SyncData(false);
    } else {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::OnTimer], kill timer");
        timer_.KillTimer(heartbeatTimer);
    }
}

bool CKeluLiveStreamMgr::SyncData(bool force) {
    if (force) {
        session_.liveId = session_.tid = session_.playTid = 0;
    }
    JsonObject members{{"tid", session_.tid}, {"live_id", session_.liveId}};
    members.Append(Identity()).AddIfSet("stream_id", serverStreamId_);
    return Send({.hosts = ServerCmdType::read,
                 .path = IsAnchor() && session_.liveId != 0 ? "/anchor/hb" : "/hb/get",
                 .members = members,
                 .taskName = IsAnchor() && !force ? kKeluTaskAnchorHB : kKeluTaskAudienceHB,
                 .taskMessages = {{"userID", force ? "force" : ""}, {"client", statisticsClientType}},
                 .reportsReachability = true},
                [=, this, userID = setting_.GetUserID()](const HttpResult& result) {
                    HandleSyncDataRsp(result, userID, !force);
                }) != 0;
}

void CKeluLiveStreamMgr::HandleSyncDataRsp(const HttpResult& result, const std::string& userID,
                                           bool isHeartbeat) {
    const StreamReply reply(result);
    StreamUpdateInfo update{userID, session_.channel};
    KELU_DEBUG(logTag, "[CKeluLiveStreamMgr::HandleSyncDataRsp], %s", result.body);
    if (result.error != 0) {
        setting_.Verbose("Sync Data Error. Error[%u] Check Your Network", result.error);
    } else if (reply.code != 0) {
        setting_.Verbose("Sync Data Error. Error[%d]: %s", reply.code, reply.codeText());
    } else if (reply.json.IsValid()) {
        const CKeluJson data = reply.data();
        update = {data["id_name"].AsString(), data["live_channel"].AsString(),
                  data["live_id"].AsUInt(),   data["tid"].AsUInt(),
                  data["play_tid"].AsUInt(),  Json2LiveStreams(data["play"])};
    }
    statistics_.SetTaskFinished(result.seq, reply.code, reply.message);
    OnSyncData(reply.code, std::move(update), isHeartbeat);
}

void CKeluLiveStreamMgr::OnSyncData(std::uint32_t error, StreamUpdateInfo update, bool isHeartbeat) {
    if (isHeartbeat && error != 0 && error != httpTooFrequentError) {
        ++session_.syncFailCount;
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::OnSyncData], err: %u, count: %u", error,
                   session_.syncFailCount);
        if (callback_ && session_.loginType != kLoginNone &&
            session_.syncFailCount >= failuresUntilChannelIsLost) {
            callback_->OnChannelDisconnected(error, update.idName, GetCurrentChannelID());
        }
    } else {
        session_.syncFailCount = 0;
        ApplyUpdate(update);
    }
    if (callback_) {
        callback_->OnSyncDataComplete(error, update.idName, update.liveChannel);
    }
}

void CKeluLiveStreamMgr::ApplyUpdate(StreamUpdateInfo& update) {
    if (session_.liveId == 0 && update.liveId != 0) {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::OnSyncData], get new live id: %u", update.liveId);
        session_.liveId = update.liveId;
        session_.playTid = 0;
    } else if (session_.liveId != update.liveId) {
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::OnSyncData], liveID expect %u, but receive %u",
                   session_.liveId, update.liveId);
        return;
    }
    session_.tid = update.tid;
    if (std::exchange(session_.playTid, update.playTid) == update.playTid) {
        return;
    }
    session_.streams = std::move(update.streams);
    if (session_.streams.empty()) {
        KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::OnStreamListUpdate], all stream remove, reset live id");
        session_.liveId = session_.tid = session_.playTid = 0;
    }
}

bool CKeluLiveStreamMgr::FetchChannelInfo(const std::string& channel) {
    return Send({.hosts = ServerCmdType::read,
                 .path = "/hb/get",
                 .members = JsonObject{{"tid", 0}, {"live_id", 0}}.AddIfSet("live_channel", channel),
                 .taskName = kKeluTaskAudienceHB,
                 .taskMessages = {{kKeluReasonDescStringKey, "FetchChannelInfo"},
                                  {"channel", channel},
                                  {"client", statisticsClientType}},
                 .reportsReachability = true},
                std::bind_front(&CKeluLiveStreamMgr::HandleFetchChannelInfoRsp, this)) != 0;
}

void CKeluLiveStreamMgr::HandleFetchChannelInfoRsp(const HttpResult& result) {
    const StreamReply reply(result);
    KELU_DEBUG(logTag, "SyncData, %s", result.body);
    if (result.error != 0) {
        setting_.Verbose("Fetch Channel Info Error[%u]. Check Your Network", result.error);
    } else if (reply.code != 0) {
        setting_.Verbose("Fetch Channel Info Error. Error[%u]: %s", reply.code, reply.codeText());
    }
    statistics_.SetTaskFinished(result.seq, reply.code, reply.message);
    const CKeluJson data = reply.code == 0 ? reply.data() : CKeluJson();
    if (callback_) {
        callback_->OnFetchChannelInfo(reply.code, data["live_channel"].AsString(),
                                      Json2LiveStreams(data["play"]));
    }
}

}  // namespace KELU::AV
