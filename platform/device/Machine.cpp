#include "platform/device/Machine.h"

#include <charconv>
#include <filesystem>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

constexpr std::chrono::seconds reachabilityPollInterval{2};

template <typename Visit>
void forEachInterfaceAddress(Visit visit) {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return;
    }
    const UniqueHandle<ifaddrs, freeifaddrs> owner(first);
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        visit(*entry, entry->ifa_addr ? entry->ifa_addr->sa_family : AF_PACKET);
    }
}

// The counters that come with the address list have 32 bits; these have 64.
std::uint64_t kernelCounter(const std::string& interface, const char* counter) {
    const auto file = std::filesystem::path("/sys/class/net") / interface / "statistics" / counter;
    const std::string text = readFile(file).value_or("");
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<InterfaceCounters> kernelCounters() {
    std::vector<InterfaceCounters> counters;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        if (family == AF_PACKET) {
            const std::string name = entry.ifa_name;
            counters.push_back(
                {name, entry.ifa_flags, kernelCounter(name, "rx_bytes"), kernelCounter(name, "tx_bytes")});
        }
    });
    return counters;
}

Reachability observedReachability() {
    auto best = Reachability::none;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        const bool connected = (entry.ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
        if (connected && (family == AF_INET || family == AF_INET6) && best != Reachability::wifi) {
            const bool isModem = std::string_view(entry.ifa_name).starts_with("ww");
            best = isModem ? Reachability::cellular : Reachability::wifi;
        }
    });
    return best;
}

DeviceFacts readFacts() {
    utsname system{};
    uname(&system);
    const std::string model = settings().text("device.model");
    return {.model = model.empty() ? system.machine : model,
            .name = system.nodename,
            .systemName = system.sysname,
            .systemVersion = settings().text("device.systemVersion"),
            .appName = "KXAnchorTool",
            .appVersion = settings().text("device.appVersion"),
            .appBuild = settings().text("device.appBuild"),
            .bundleIdentifier = settings().text("device.bundleIdentifier")};
}

}  // namespace

Machine::Machine()
    : facts(readFacts()),
      audioRoute(static_cast<AudioRoute>(
          settings().choice("device.audioRoute", {"speaker", "headphones", "bluetooth"}))) {
    constexpr std::size_t automatic = 3;
    const std::size_t chosen = settings().choice("device.reachability", {"none", "wifi", "cellular", "auto"});
    if (chosen == automatic) {
        reachability.set(observedReachability());
        reachabilityPoll_.startRepeating(reachabilityPollInterval,
                                         [this] { reachability.set(observedReachability()); });
    } else {
        reachability.set(static_cast<Reachability>(chosen));
    }
}

std::vector<InterfaceCounters> Machine::interfaceCounters() const {
    const std::lock_guard lock(mutex_);
    return counterSource_ ? counterSource_() : kernelCounters();
}

void Machine::setInterfaceCounterSource(std::function<std::vector<InterfaceCounters>()> source) {
    const std::lock_guard lock(mutex_);
    counterSource_ = std::move(source);
}

Machine& machine() {
    static auto& instance = *new Machine;
    return instance;
}

}  // namespace platform
