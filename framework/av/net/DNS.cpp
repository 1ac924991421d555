#include "framework/av/net/DNS.h"

#include <algorithm>

#include "framework/av/net/Services.h"
#include "framework/av/net/StatisticsNames.h"

namespace KELU::AV {
namespace {

constexpr char tag[] = "DNS";
constexpr std::uint32_t refreshTimer = 1;
constexpr std::uint32_t dispatchTimeoutMs = 3000;

}  // namespace

CKeluDNS::CKeluDNS(Services& services)
    : services_(services),
      hosts_(services.dnsTask, services.dataCollector),
      timer_([this](std::uint32_t) { QueryInitData(); }, &services.mainTask) {}

void CKeluDNS::Init() {
    NotificationCenter& notifications = services_.notificationCenter;
    subscriptions_.clear();
    subscriptions_.push_back(notifications.SpeedTestDidComplete.connect(
        std::bind_front(&CKeluDNS::HandleSpeedTestDidComplete, this)));
    subscriptions_.push_back(
        notifications.NetTypeDidChange.connect(std::bind_front(&CKeluDNS::HandleNetTypeDidChange, this)));
    subscriptions_.push_back(services_.setting.ServiceDidChange.connect([this] { Reload(); }));
    Reload();
}

void CKeluDNS::Uninit() {
    subscriptions_.clear();
    timer_.KillTimer();
    initSeq_ = routeSeq_ = 0;
    routes_.clear();
    pingResults_.clear();
}

std::string CKeluDNS::StoreName(const char* kind) const {
    return format("%s_%s.db", services_.setting.GetServiceName(), kind);
}

void CKeluDNS::Reload() {
    if (services_.setting.GetAppID() == 0) {
        return;
    }
    const auto stored = [this](const char* kind) {
        return GetReplyData({.body = services_.localPattern.Load(StoreName(kind)).value_or("")});
    };
    services_.setting.SetInitData(InitData::FromJson(stored("init")));
    routes_ = Route::ListFromJson(stored("route"));
    routeSeq_ = 0;
    QueryInitData();
}

void CKeluDNS::QueryInitData() {
    const bool usesHttps = services_.setting.GetBaseUrl().starts_with("https:");
    initSeq_ = services_.StartRequest(
        ServerCmdType::write, "/init.html", {}, std::bind_front(&CKeluDNS::HandleInitRsp, this),
        [&](std::uint32_t seq) {
            services_.dataCollector.SetTaskStarted(
                seq, kKeluTaskInitHtml, {{"client", statisticsClientType}, {"UseHttpsFlexible", usesHttps}});
        });
}

void CKeluDNS::HandleInitRsp(const HttpResult& result) {
    services_.dataCollector.AddTaskMsg(result.seq, {{kKeluTaskMsgRetryCount, result.retryCount}});
    services_.dataCollector.SetTaskFinished(result.seq, result.error);
    if (result.seq != initSeq_) {
        return;
    }
    const CKeluJson data = GetReplyData(result);
    timer_.SetTimer(data.IsValid() ? refreshIntervalMs : retryIntervalMs, refreshTimer, true);
    if (!data.IsValid()) {
        KELU_ERROR(tag, "[CKeluDNS::HandleInitRsp] no init data, error: %u, reply: %s", result.error,
                   result.body);
        return;
    }
    services_.localPattern.Save(StoreName("init"), result.body);
    services_.setting.SetInitData(InitData::FromJson(data));
    QueryRoutes();
}

void CKeluDNS::QueryRoutes() {
    const JsonObject request{{"net_type", services_.setting.GetNetType()}};
    routeSeq_ = services_.StartRequest(
        ServerCmdType::write, "/route.html", request, [this](const HttpResult& result) {
            if (const CKeluJson data = GetReplyData(result); result.seq == routeSeq_ && data.IsValid()) {
                services_.localPattern.Save(StoreName("route"), result.body);
                routes_ = Route::ListFromJson(data);
            }
        });
}

bool CKeluDNS::CheckNewConfig(std::uint32_t seq, std::uint32_t error, int tries) const {
    const bool retry = services_.setting.GetNetworkConnected() && tries < CKeluHttpCenter::maxTries;
    KELU_NOTICE(tag, "[CKeluDNS::CheckNewConfig] seq: %u, error: %u, tries: %d, retry: %d", seq, error, tries,
                retry);
    return retry;
}

void CKeluDNS::HandleSpeedTestDidComplete(bool success, const std::vector<PingServerResult>& results) {
    if (!success) {
        return;
    }
    pingResults_ = results;
    const JsonObject report{{"net_type", services_.setting.GetNetType()},
                            {"speed_detail", PackPingServerResult(results)}};
    services_.StartRequest(ServerCmdType::report, "/speed/report", report, [](const HttpResult&) {});
}

// Another network has other resolvers and other nearest servers.
void CKeluDNS::HandleNetTypeDidChange(KELUNetType type) {
    hosts_.Clear();
    pingResults_.clear();
    if (type != KELUNetType::none && services_.setting.GetAppID() != 0) {
        QueryInitData();
    }
}

std::vector<IPInfo> CKeluDNS::GetHostByURL(const std::string& url) {
    // Probed servers come first, by their speed; the rest keep the service's order.
    const auto rank = [this](const std::string& ip) {
        return std::ranges::find_if(pingResults_,
                                    [&](const auto& ping) { return ping.ip == ip && ping.Succeeded(); });
    };
    std::vector<IPInfo> lines;
    for (Route route : routes_) {
        if (url.find(route.pattern) != url.npos) {
            std::ranges::stable_sort(route.ips, {}, rank);
            for (const auto& ip : route.ips) {
                lines.push_back({route.lineType, ip});
            }
        }
    }
    if (const auto host = GetUrlHost(url); host && lines.empty()) {
        for (const HostAddress& address : DNSResolve(host->name)) {
            lines.push_back({localDNSLineType, address.ip});
        }
    }
    return lines;
}

std::vector<HostAddress> CKeluDNS::DNSResolve(const std::string& host, bool* fromCache) {
    return hosts_.Resolve(host, fromCache);
}

std::vector<ServerAddress> CKeluDNS::GetSpeedTestIPList() const {
    return services_.setting.GetInitData().speedTestIPs;
}

std::vector<ServerAddress> CKeluDNS::GetSpeedTestHostList() const {
    return services_.setting.GetInitData().speedTestHosts;
}

bool CKeluDNS::LaunchLMDispatchQuery(std::vector<std::string> urls, std::uint32_t seq,
                                     const std::string& customUrl) {
    if (urls.empty()) {
        return false;
    }
    if (!customUrl.empty()) {
        for (auto& url : urls) {
            url += format("%ccustom_url=%s", url.find('?') == url.npos ? '?' : '&', EscapeUrlText(customUrl));
        }
    }
    const auto prepare = [this, urls = std::move(urls)](std::uint32_t request,
                                                        CKeluHttpClient& client) mutable {
        const auto url = services_.ChooseUrl(request, client, urls);
        // A further attempt begins with the next URL.
        std::rotate(urls.begin(), urls.begin() + 1,
                    urls.end());  // ranges::rotate fails to build with clang 14.
        client.SetTimeout(dispatchTimeoutMs);
        return client.Get(url);
    };
    services_.httpCenter.StartRequest(
        prepare, [this, seq](const HttpResult& result) { HandleLMDispatchRsp(result, seq); },
        [this](std::uint32_t request) { services_.dataCollector.SetTaskStarted(request, "_lm_dispatch"); });
    return true;
}

void CKeluDNS::HandleLMDispatchRsp(const HttpResult& result, std::uint32_t seq) {
    const auto ips = GetReplyData(result)["ips"].AsStrings();
    services_.dataCollector.SetTaskFinished(
        result.seq, result.error,
        ips.empty() ? "[LaunchLMDispatchQuery][0]"
                    : format("[LaunchLMDispatchQuery] ip size: %u, first ip: %s", ips.size(), ips.front()));
    services_.notificationCenter.LMDispatchQueryDidFinish.notify(!ips.empty(), ips, seq);
}

}  // namespace KELU::AV
