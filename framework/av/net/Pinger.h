// Measures how long servers take to accept a TCP connection. Lives on "mt" and probes on "dns".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/av/net/ServerConfig.h"
#include "framework/xplatform/common/JsonWriter.h"
#include "framework/xplatform/common/Scope.h"

namespace KELU::AV {

class Services;

struct PingServerResult {
    std::string ip;
    std::uint16_t port = 0;
    int connectTimeMs = -1;  ///< -1 when the probe failed.

    bool Succeeded() const { return connectTimeMs >= 0; }
};

/// One object for each result, whose only member is named by the address and holds the time.
JsonArray PackPingServerResult(const std::vector<PingServerResult>& results);

class Pinger {
public:
    static constexpr std::uint32_t probeTimeoutMs = 3000;

    explicit Pinger(Services& services);
    ~Pinger();

    /// Forgets the results, and a pass that is under way.
    void Uninit();

    /// True if a pass has begun or is under way; the signal SpeedTestDidComplete follows.
    bool PingServers(const std::vector<ServerAddress>& ips, const std::vector<ServerAddress>& hosts);
    bool IsEverCompleted() const { return isEverCompleted_; }
    /// Of the last pass, for the servers given by address: the fastest first, failures last.
    std::vector<PingServerResult> GetIPPingResult() const { return results_; }

private:
    class Pass;

    void HandlePassDone(std::vector<PingServerResult> results);

    Services& services_;
    bool isRunning_ = false;
    bool isEverCompleted_ = false;
    std::vector<PingServerResult> results_;
    std::unique_ptr<Pass> pass_;  ///< Belongs to "dns".
    CScopeSource passScope_;
};

}  // namespace KELU::AV
