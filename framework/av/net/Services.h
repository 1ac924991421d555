// The AV layer's tasks and network services, wired to each other. The AV core builds on the default one.
//
// Init and Uninit run on "mt". The request functions may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/av/net/DNS.h"
#include "framework/av/net/LocalPattern.h"
#include "framework/av/net/LogUploader.h"
#include "framework/av/net/NotificationCenter.h"
#include "framework/av/net/Pinger.h"
#include "framework/av/net/Setting.h"
#include "framework/xplatform/net/DataCollector.h"
#include "framework/xplatform/net/HttpCenter.h"

namespace KELU::AV {

class Services final : private IKeluHttpCenterCallback {
public:
    /// Starts no thread.
    Services();
    ~Services();

    void StartTasks();
    /// False when the settings refuse the sign; the services are initialised all the same.
    bool Init(std::uint32_t appID, const stream& appSign);
    void Uninit();

    /// Posts the common fields and then `members`. `done` runs on "mt".
    std::uint32_t StartRequest(ServerCmdType type, const std::string& path, const JsonObject& members,
                               CKeluHttpCenter::Done done, const CKeluHttpCenter::WillStart& willStart = {},
                               const std::optional<std::string>& sessionSecret = std::nullopt);

    // The rest is for prepare functions. Each sets the user agent and adds "b_dns_from_cache" to the
    // statistics task `seq`.

    /// Posts `body` to the base URL, or to the backup when the base is empty or does not resolve.
    bool HttpUploadBackupUrl(std::uint32_t seq, CKeluHttpClient& client, const ServiceUrls& urls,
                             std::string_view path, std::string_view body);
    /// The first URL whose host resolves, or an empty text. The client is told the host's addresses.
    std::string ChooseUrl(std::uint32_t seq, CKeluHttpClient& client, const std::vector<std::string>& urls);
    std::string ChooseUrl(std::uint32_t seq, CKeluHttpClient& client, const ServiceUrls& urls,
                          std::string_view path);

    CKELUTaskIO mainTask{"mt"};
    CKELUTaskIO dnsTask{"dns"};
    CKeluQueueRunner queueRunner;
    NotificationCenter notificationCenter;
    Setting setting{notificationCenter};
    CKeluLocalPattern localPattern;
    CKeluHttpCenter httpCenter;
    DataCollector dataCollector;
    CKeluDNS dns{*this};
    Pinger pinger{*this};
    LogUploader logUploader{*this};

private:
    bool OnHttpRequestError(std::uint32_t seq, std::uint32_t error, int tries) override;
    DataCollector::Options CollectorOptions();
    void ReportDeviceInfo(const std::string& userID);

    platform::Subscription userIDChanges_;
};

/// The object "data" of a reply whose "code" is 0; invalid for every other outcome.
CKeluJson GetReplyData(const HttpResult& result);

/// Made on first use and never destroyed.
Services& GetDefaultServices();
inline Setting& GetDefaultSetting() {
    return GetDefaultServices().setting;
}
inline NotificationCenter& GetDefaultNC() {
    return GetDefaultServices().notificationCenter;
}
inline DataCollector& GetDefaultDC() {
    return GetDefaultServices().dataCollector;
}

}  // namespace KELU::AV
