#include "framework/av/net/Pinger.h"

#include <algorithm>
#include <list>

#include "framework/av/net/Services.h"
#include "framework/av/net/StatisticsNames.h"
#include "framework/xplatform/common/TCPCnnSocket.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {

/// Probes all its servers at the same time.
class Pinger::Pass : public CKELUITCPCnnSocketSink {
public:
    using Done = std::function<void(std::vector<PingServerResult>)>;

    Pass(Services& services, const std::vector<ServerAddress>& ips, const std::vector<ServerAddress>& hosts,
         Done done)
        : services_(services), done_(std::move(done)) {
        for (const ServerAddress& server : ips) {
            probes_.emplace_back().result = {server.host, server.port};
        }
        // Every name is resolved first, so that no probe's time includes a look-up.
        for (const ServerAddress& server : hosts) {
            if (const auto addresses = services.dns.DNSResolve(server.host); !addresses.empty()) {
                probes_.emplace_back().result = {addresses.front().ip, server.port};
                probes_.back().domain = server.host;
            }
        }
        for (Probe& probe : probes_) {
            probe.startMs = KeluGetTimeOfDay();
            probe.socket.SetSink(this);
            pending_ += probe.socket.Connect(probe.result.ip, probe.result.port, probeTimeoutMs) ? 1 : 0;
        }
        ReportIfDone();
    }

    virtual ~Pass() = default;

private:
    struct Probe {
        std::string domain;
        PingServerResult result;
        std::uint64_t startMs = 0;
        CKELUTCPCnnSocket socket;
    };

    void OnConnected(bool success, CKELUTCPCnnSocket* socket) override {
        Probe& probe = *std::ranges::find(probes_, socket, [](const Probe& each) { return &each.socket; });
        socket->Detach();
        if (success) {
            probe.result.connectTimeMs = static_cast<int>(KeluGetTimeOfDay() - probe.startMs);
        }
        if (!probe.domain.empty()) {
            FileDomainRecord(probe);
        }
        --pending_;
        ReportIfDone();
    }

    void FileDomainRecord(const Probe& probe) {
        services_.dataCollector.AddFinishedTask({
            .seq = KeluGetNextSeq(),
            .type = kKeluTaskDomainSpeedTest,
            .startTime = probe.startMs,
            .endTime = KeluGetTimeOfDay(),
            .msgs = {{"domain", probe.domain},
                     {"ip", probe.result.ip},
                     {"s_net_type", KeluDescription(services_.setting.GetNetType())},
                     {"OSType", GetHostOSType()}},
            .absTime = GetWallSeconds(),
        });
    }

    void ReportIfDone() {
        if (pending_ > 0) {
            return;
        }
        std::vector<PingServerResult> results;
        for (const Probe& probe : probes_) {
            if (probe.domain.empty()) {
                results.push_back(probe.result);
            }
        }
        std::ranges::stable_sort(results, {}, [](const PingServerResult& result) {
            return std::pair(!result.Succeeded(), result.connectTimeMs);
        });
        services_.mainTask.PushTask([done = done_, results] { done(results); });
    }

    Services& services_;
    const Done done_;
    std::list<Probe> probes_;
    int pending_ = 0;
};

JsonArray PackPingServerResult(const std::vector<PingServerResult>& results) {
    JsonArray packed;
    for (const PingServerResult& result : results) {
        packed.emplace_back(JsonObject{{result.ip, result.connectTimeMs}});
    }
    return packed;
}

Pinger::Pinger(Services& services) : services_(services) {}

Pinger::~Pinger() = default;

void Pinger::Uninit() {
    passScope_.Revoke();
    isRunning_ = isEverCompleted_ = false;
    results_.clear();
}

bool Pinger::PingServers(const std::vector<ServerAddress>& ips, const std::vector<ServerAddress>& hosts) {
    if (!isRunning_ && !(ips.empty() && hosts.empty())) {
        const Pass::Done done = passScope_.Bind(std::bind_front(&Pinger::HandlePassDone, this));
        const auto start = [this, ips, hosts, done] {
            pass_ = std::make_unique<Pass>(services_, ips, hosts, done);
        };
        isRunning_ = services_.dnsTask.PushTask(start) != 0;
    }
    return isRunning_;
}

void Pinger::HandlePassDone(std::vector<PingServerResult> results) {
    isRunning_ = false;
    isEverCompleted_ = true;
    results_ = results;
    services_.notificationCenter.SpeedTestDidComplete.notify(!results.empty() && results.front().Succeeded(),
                                                             results);
}

}  // namespace KELU::AV
