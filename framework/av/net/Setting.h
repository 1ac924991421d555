// The AV layer's settings: who the client is, where its services are and how it encodes.
//
// Any thread may read. The setters that emit a signal belong on "mt".
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/av/net/NotificationCenter.h"
#include "framework/av/net/ServerConfig.h"
#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/net/Envelope.h"
#include "platform/core/Signal.h"

namespace KELU::AV {

/// Each kind of request has hosts of its own: heartbeats and fetches, the other stream requests, statistics.
enum class ServerCmdType { read = 0, write = 1, report = 2 };

/// Scheme and host; either may be empty.
struct ServiceUrls {
    std::string base;
    std::string backup;
};

class Setting {
public:
    explicit Setting(NotificationCenter& notifications) : notifications_(notifications) {}

    /// False, with nothing changed, for a sign of fewer than 32 bytes.
    bool Init(std::uint32_t appID, const stream& appSign);
    /// Forgets the app, the user and the init data. The URLs stay, for requests that are under way.
    void Uninit();

    std::uint32_t GetAppID() const { return Read(app_).appID; }
    RequestSender GetSender() const { return {Read(app_), GetSDKVer()}; }

    void SetUserID(const std::string& userID);
    std::string GetUserID() const { return Read(userID_); }
    void SetUserName(const std::string& userName) { Write(userName_, userName); }
    std::string GetUserName() const { return Read(userName_); }

    void SetHostOSInfo(const std::string& info) { Write(hostOSInfo_, info); }
    /// The OS type when none has been set.
    std::string GetHostOSInfoEx() const;
    /// For the statistics task "DeviceInfo".
    void SetEngineVersion(const std::string& version) { Write(engineVersion_, version); }
    std::string GetEngineVersion() const { return Read(engineVersion_); }

    /// Alpha wins over test.
    void SetUseTestEnv(bool use);
    void SetUseAlphaEnv(bool use);
    bool GetUseTestEnv() const { return useTestEnv_; }
    /// The app, business and environment that the URLs were built for, fit for a file name.
    std::string GetServiceName() const { return Read(serviceName_); }

    ServiceUrls GetUrls(ServerCmdType type) const;
    std::string GetBaseUrl() const { return GetUrls(ServerCmdType::write).base; }
    std::string GetBackupBaseUrl() const { return GetUrls(ServerCmdType::write).backup; }
    std::string GetHBBaseUrl() const { return GetUrls(ServerCmdType::read).base; }
    std::string GetBackupHBBaseUrl() const { return GetUrls(ServerCmdType::read).backup; }
    std::string GetReportBaseUrl() const { return GetUrls(ServerCmdType::report).base; }
    std::string GetBackupReportBaseUrl() const { return GetUrls(ServerCmdType::report).backup; }
    /// A host that has been out of reach for three requests in a row changes places with its backup.
    void AddServerCmdResult(ServerCmdType type, bool wasReached);

    void SetInitData(const InitData& data) { Write(initData_, data); }
    /// Also holds the open-auth switch and the dispatch settings.
    InitData GetInitData() const { return Read(initData_); }
    std::string GetRegionID() const { return Read(initData_.regionID); }
    LiveServiceStrategy GetPublishInfoStrategy() const { return Read(initData_.publishStrategy); }
    LiveServiceStrategy GetPlayInfoStrategy() const { return Read(initData_.playStrategy); }
    std::string GetPublishUrlTemplate() const { return Read(initData_.publishUrlTemplate); }
    std::vector<std::string> GetRtmpUrlTempalte() const { return Read(initData_.rtmpUrlTemplates); }
    std::vector<std::string> GetFlvUrlTempalte() const { return Read(initData_.flvUrlTemplates); }
    std::vector<std::string> GetHlsUrlTemplate() const { return Read(initData_.hlsUrlTemplates); }
    /// Never empty.
    std::vector<PlayType> GetPlayTypeOrder() const { return Read(initData_.playTypeOrder); }
    PublishCalcParams GetPublishCalcParams() const { return Read(initData_.publishParams); }
    PlayCalcParams GetPlayCalcParams() const { return Read(initData_.playParams); }

    /// Both emit their signal when the value changes.
    void SetNetworkConnected(bool connected);
    void SetNetType(KELUNetType type);
    bool GetNetworkConnected() const { return networkConnected_; }
    KELUNetType GetNetType() const { return netType_; }

    /// The size of the encoded picture.
    void SetVideoWidth(int width) { videoWidth_ = width; }
    void SetVideoHeight(int height) { videoHeight_ = height; }
    int GetVideoWidth() const { return videoWidth_; }
    int GetVideoHeight() const { return videoHeight_; }

    /// One line on the console, while `verbose` is on.
    template <typename... Args>
    void Verbose(FormatText<Args...> text, const Args&... args) const {
        if (verbose) {
            verbose_output<Args...>(text, args...);
        }
    }

    std::atomic<int> captureWidth = 640;
    std::atomic<int> captureHeight = 360;
    std::atomic<int> fps = 15;
    std::atomic<int> bitrate = 600000;
    std::atomic<int> audioEncoderID = 0;
    std::atomic<std::uint32_t> playQualityCycleMs = 3000;
    std::atomic<bool> enableMic = true;
    std::atomic<bool> useFrontCam = true;
    std::atomic<bool> useSpeakerPhone = true;
    std::atomic<bool> useBluetooth = false;
    std::atomic<bool> hardwareEncoder = false;
    std::atomic<bool> hardwareDecoder = false;
    std::atomic<bool> rateControl = false;
    std::atomic<bool> bandwidthEstimation = false;
    std::atomic<bool> verbose = false;

    platform::Signal<const std::string&> UserIDDidChange;
    /// GetServiceName has changed while an app is set.
    platform::Signal<> ServiceDidChange;

private:
    struct Hosts {
        ServiceUrls urls;
        int failures = 0;
    };

    template <typename T>
    T Read(const T& field) const {
        const std::lock_guard lock(mutex_);
        return field;
    }

    /// Returns the old value.
    template <typename T>
    T Write(T& field, const T& value) {
        const std::lock_guard lock(mutex_);
        return std::exchange(field, value);
    }

    void UpdateBaseUrl();

    NotificationCenter& notifications_;
    std::atomic<bool> useTestEnv_ = false;
    std::atomic<bool> useAlphaEnv_ = false;
    std::atomic<bool> networkConnected_ = true;
    std::atomic<KELUNetType> netType_ = KELUNetType::unknown;
    std::atomic<int> videoWidth_ = 360;
    std::atomic<int> videoHeight_ = 640;

    mutable std::mutex mutex_;
    AppCredentials app_;
    std::string userID_;
    std::string userName_;
    std::string hostOSInfo_;
    std::string engineVersion_;
    std::string serviceName_;
    std::array<Hosts, 3> hosts_;  ///< By ServerCmdType.
    InitData initData_;
};

}  // namespace KELU::AV
