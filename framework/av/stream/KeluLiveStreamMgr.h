// The client of the stream service: it signs an anchor in and out, keeps the channel's session and stream
// list current (KeluLiveStreamMgrSync.cpp), and asks for mixes (KeluLiveStreamMgrMix.cpp). Lives on "mt".
//
// An operation returns whether its request went out. The outcome comes later, through the callback, as 0,
// the request's error or the service's code.
#pragma once

#include <optional>

#include "framework/av/net/Services.h"
#include "framework/av/stream/KeluLiveStream.h"
#include "framework/av/stream/StreamReply.h"

namespace KELU::AV {

class IKeluLiveStreamMgrCallback {
public:
    virtual void OnLoginToPublishResult(std::uint32_t error, const std::string& idName,
                                        const std::string& liveChannel, const std::string& mixStreamAlias,
                                        const KeluLivePublishInfo& info) = 0;
    virtual void OnChannelDisconnected(std::uint32_t error, const std::string& idName,
                                       const std::string& channel) = 0;
    virtual void OnSyncDataComplete(std::uint32_t error, const std::string& idName,
                                    const std::string& liveChannel) = 0;
    virtual void OnUpdateMixStreamResult(std::uint32_t error, const KeluLiveStream& mixStream) = 0;
    virtual void OnFetchChannelInfo(std::uint32_t error, const std::string& liveChannel,
                                    const std::vector<KeluLiveStream>& streams) = 0;
    virtual void OnCleanPublishState(std::uint32_t requestValue, std::uint32_t error) = 0;

protected:
    ~IKeluLiveStreamMgrCallback() = default;
};

class CKeluLiveStreamMgr {
public:
    explicit CKeluLiveStreamMgr(Services& services);

    void Init() { Reset(); }
    void Uninit() { Reset(); }
    void SetCallback(IKeluLiveStreamMgrCallback* callback) { callback_ = callback; }

    // Both are local.
    bool AudienceLogin(const std::string& userID, const std::string& userName, const std::string& channel);
    bool AudienceLogout(const std::string& userID);
    std::string GetCurrentChannelID() const { return session_.channel; }

    /// Where the settings say so, or the service is out of reach, the grant is made from the URL templates.
    bool AnchorLogin(const std::string& title, const std::string& streamID, int flag,
                     const std::vector<PingServerResult>& pingResults);
    /// Reports nothing.
    bool AnchorLogout(int stopFlag, const std::string& thirdDefineData);

    /// With `force` the reply is taken as a new live; without, this is a heartbeat.
    bool SyncData(bool force);
    bool FetchChannelInfo(const std::string& channel);

    /// From the channel's list; else from the templates, if `acceptConstruct` or the settings allow it.
    std::optional<KeluLiveStream> FindStreamInfo(const std::string& streamID, bool acceptConstruct) const;

    /// The target is an address to publish to, or the name of the mixed stream.
    bool UpdateStreamMixConfig(const std::string& target, const std::vector<MixStreamConfig>& inputs,
                               int outputWidth, int outputHeight);
    /// Reports nothing, and silences a start that is still out.
    bool StopStreamMix(const std::string& target);

    /// Has the media server at `ip` drop whoever holds our stream's name.
    bool CleanPublishState(const std::string& ip, std::uint32_t requestValue);

private:
    static constexpr const char* logTag = "StreamMgr";

    enum LoginBit : std::uint32_t { kLoginNone = 0, kLoginAudience = 1, kLoginAnchor = 2 };

    /// All that a reset forgets. A reply whose number is not the pending one is stale.
    struct Session {
        std::uint32_t loginType = kLoginNone;
        bool sendsHeartbeats = false;
        std::uint32_t syncFailCount = 0;
        std::string channel;
        std::uint32_t liveId = 0;
        std::uint32_t tid = 0;
        std::uint32_t playTid = 0;  ///< The version of `streams`.
        std::string publishStreamAlias;
        std::string sessionSecret;
        std::vector<KeluLiveStream> streams;
        std::uint32_t pendingLoginSeq = 0;
        std::uint32_t pendingLogoutSeq = 0;
        std::uint32_t pendingMixSeq = 0;
        std::uint32_t pendingStreamStopSeq = 0;
    };

    struct Request {
        ServerCmdType hosts = ServerCmdType::write;
        std::string path;
        JsonObject members;
        std::string taskName;
        TaskMsgs taskMessages;
        bool reportsRetries = true;
        bool reportsReachability = false;
    };

    struct StreamUpdateInfo {
        std::string idName;
        std::string liveChannel;
        std::uint32_t liveId = 0;
        std::uint32_t tid = 0;
        std::uint32_t playTid = 0;
        std::vector<KeluLiveStream> streams;
    };

    void Reset();
    std::uint32_t Send(Request request, CKeluHttpCenter::Done done);
    bool IsAnchor() const { return session_.loginType & kLoginAnchor; }
    JsonObject Identity() const;
    std::string ServiceName(const std::string& streamID) const;
    std::optional<std::string> Filled(const std::string& urlTemplate, const std::string& streamID) const;

    bool DoAnchorLogin(const std::string& title, const std::string& streamID, int flag,
                       const std::vector<PingServerResult>& pingResults);
    bool PretendToAnchorLogin(const std::string& streamID);
    void HandleAnchorLoginRsp(const HttpResult& result, const std::string& streamID,
                              const std::string& userID);
    KeluLivePublishInfo ReadGrant(const CKeluJson& data, const std::string& idName);
    void HandleAnchorLogoutRsp(const HttpResult& result);
    std::optional<KeluLiveStream> ConstructStreamInfo(const std::string& streamID, bool onlyFirst) const;

    void SetHeartBeatInterval(std::uint32_t seconds);
    void OnTimer(std::uint32_t id);
    void HandleSyncDataRsp(const HttpResult& result, const std::string& userID, bool isHeartbeat);
    void OnSyncData(std::uint32_t error, StreamUpdateInfo update, bool isHeartbeat);
    void ApplyUpdate(StreamUpdateInfo& update);
    void HandleFetchChannelInfoRsp(const HttpResult& result);

    JsonObject MixTarget(const std::string& target) const;
    void HandleUpdateStreamMixConfigRsp(const HttpResult& result);
    void HandleCleanPublishStateRsp(const HttpResult& result, std::uint32_t requestValue);

    Services& services_;
    Setting& setting_;
    DataCollector& statistics_;
    IKeluLiveStreamMgrCallback* callback_ = nullptr;
    Session session_;
    std::string serverStreamId_;  ///< Of the last grant; it outlasts a reset.
    CKELUTimer timer_;
    CKeluQueueRunner runner_;
    CScopeSource life_;
};

}  // namespace KELU::AV
