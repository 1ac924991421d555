#include "framework/av/net/HostCache.h"

#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

constexpr std::uint64_t freshForMs = 300'000;

}  // namespace

std::vector<HostAddress> HostCache::Resolve(const std::string& host, bool* fromCache) {
    std::unique_lock lock(mutex_);
    const auto cached = entries_.find(host);
    if (fromCache != nullptr) {
        *fromCache = cached != entries_.end();
    }
    if (cached == entries_.end()) {
        lock.unlock();
        return IsIPAddress(host) ? ResolveHost(host) : LookUp(host);
    }
    if (const auto now = KeluGetTimeOfDay(); now - cached->second.checkedAtMs >= freshForMs) {
        cached->second.checkedAtMs = now;
        runner_.AsyncRun([this, host] { LookUp(host); }, &refreshTask_);
    }
    return cached->second.addresses;
}

void HostCache::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<HostAddress> HostCache::LookUp(const std::string& host) {
    const auto task = KeluGetNextSeq();
    collector_.SetTaskStarted(task, kKeluTaskLocalDNS, {{"domain", host}});
    auto addresses = ResolveHost(host);
    // For this task the service reads the error 1 as success.
    if (addresses.empty()) {
        collector_.SetTaskFinished(task, 0, "NO_IP");
        return {};
    }
    collector_.SetTaskFinished(task, 1, addresses.front().ip);
    const std::lock_guard lock(mutex_);
    entries_[host] = {addresses, KeluGetTimeOfDay()};
    return addresses;
}

}  // namespace KELU::AV
