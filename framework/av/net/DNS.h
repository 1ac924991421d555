// Finds servers: keeps the service's init data and routes current, resolves names and asks the co-host
// dispatcher. Lives on "mt"; DNSResolve and CheckNewConfig may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/av/net/HostCache.h"
#include "framework/av/net/Pinger.h"
#include "framework/av/net/ServerConfig.h"
#include "platform/core/Subscription.h"

namespace KELU::AV {

class Services;

constexpr char localDNSLineType[] = "local_dns";
constexpr char ultraSrcLineType[] = "ultra_src";

struct IPInfo {
    std::string type;
    std::string ip;

    bool operator==(const IPInfo&) const = default;
};

class CKeluDNS {
public:
    static constexpr std::uint32_t refreshIntervalMs = 1'800'000;
    static constexpr std::uint32_t retryIntervalMs = 30'000;

    explicit CKeluDNS(Services& services);

    /// Applies the stored data at once, and asks the service for the current.
    void Init();
    void Uninit();

    /// Whether a request whose transfer failed is worth another attempt.
    bool CheckNewConfig(std::uint32_t seq, std::uint32_t error, int tries) const;

    /// In the order to try: the routes whose pattern occurs in the URL, else the system's resolver.
    std::vector<IPInfo> GetHostByURL(const std::string& url);
    /// Blocks for a name that has not been resolved before.
    std::vector<HostAddress> DNSResolve(const std::string& host, bool* fromCache = nullptr);

    /// Empty when the service names none.
    std::vector<ServerAddress> GetSpeedTestIPList() const;
    std::vector<ServerAddress> GetSpeedTestHostList() const;

    /// False without a URL. Otherwise the signal LMDispatchQueryDidFinish follows with `seq`, come what may.
    bool LaunchLMDispatchQuery(std::vector<std::string> urls, std::uint32_t seq,
                               const std::string& customUrl = {});

private:
    void HandleSpeedTestDidComplete(bool success, const std::vector<PingServerResult>& results);
    void HandleNetTypeDidChange(KELUNetType type);

    void Reload();
    void QueryInitData();
    void HandleInitRsp(const HttpResult& result);
    void QueryRoutes();
    void HandleLMDispatchRsp(const HttpResult& result, std::uint32_t seq);
    std::string StoreName(const char* kind) const;

    Services& services_;
    HostCache hosts_;
    std::vector<Route> routes_;
    std::vector<PingServerResult> pingResults_;
    // The newest query of each kind; the replies to older ones are ignored.
    std::uint32_t initSeq_ = 0;
    std::uint32_t routeSeq_ = 0;
    std::vector<platform::Subscription> subscriptions_;
    CKELUTimer timer_;
};

}  // namespace KELU::AV
