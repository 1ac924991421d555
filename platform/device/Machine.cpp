#include "platform/device/Machine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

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

/// An IPv4 address in the last 4 bytes, as an IPv4-mapped IPv6 address has it.
struct Address {
    std::array<unsigned char, 16> bytes{};

    bool operator==(const Address&) const = default;
    bool isV4() const {
        constexpr std::array<unsigned char, 12> mappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        return std::equal(mappedPrefix.begin(), mappedPrefix.end(), bytes.begin());
    }
    bool isLoopback() const {
        constexpr std::array<unsigned char, 16> v6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return isV4() ? bytes[12] == 127 : bytes == v6Loopback;
    }
    /// Whether both lie in the same network of that mask.
    bool matches(const Address& other, const Address& mask) const {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if ((bytes[i] & mask.bytes[i]) != (other.bytes[i] & mask.bytes[i])) {
                return false;
            }
        }
        return isV4() == other.isV4();
    }
};

std::optional<Address> addressOf(const sockaddr* socket) {
    Address address;
    if (socket && socket->sa_family == AF_INET) {
        address.bytes[10] = address.bytes[11] = 0xFF;
        std::memcpy(&address.bytes[12], &reinterpret_cast<const sockaddr_in*>(socket)->sin_addr, 4);
    } else if (socket && socket->sa_family == AF_INET6) {
        std::memcpy(address.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(socket)->sin6_addr, 16);
    } else {
        return std::nullopt;
    }
    return address;
}

/// The kernel writes each 32-bit word of an address of /proc/net/tcp in hexadecimal, as the host holds it.
Address parseProcAddress(std::string_view hex) {
    Address address;
    const bool isV4 = hex.size() == 8;
    if (isV4) {
        address.bytes[10] = address.bytes[11] = 0xFF;
    }
    for (std::size_t word = 0; word < hex.size() / 8; ++word) {
        std::uint32_t value = 0;
        std::from_chars(hex.data() + 8 * word, hex.data() + 8 * word + 8, value, 16);
        std::memcpy(&address.bytes[(isV4 ? 12 : 0) + 4 * word], &value, 4);
    }
    return address;
}

struct Connection {
    Address local;
    Address remote;
};

/// The process's established TCP connections, found by the inodes of its open sockets.
std::vector<Connection> ownConnections() {
    std::set<std::string, std::less<>> inodes;
    std::error_code error;
    for (fs::directory_iterator fd("/proc/self/fd", error), end; !error && fd != end; fd.increment(error)) {
        std::error_code ignored;
        const std::string target = fs::read_symlink(fd->path(), ignored).string();
        if (target.starts_with("socket:[") && target.ends_with(']')) {
            inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    constexpr std::string_view established = "01";
    std::vector<Connection> connections;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::istringstream lines(readFile(table).value_or(""));
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state == established && inodes.contains(inode)) {
                connections.push_back({parseProcAddress(local.substr(0, local.find(':'))),
                                       parseProcAddress(remote.substr(0, remote.find(':')))});
            }
        }
    }
    return connections;
}

/// The names of the interfaces that carry the process's connections. A connection to an address of this
/// machine goes over loopback, whichever interface holds that address.
std::set<std::string, std::less<>> interfacesOfOwnConnections() {
    struct Network {
        std::string name;
        bool isLoopback;
        Address address;
        Address mask;
    };
    std::vector<Network> networks;
    forEachInterfaceAddress([&](const ifaddrs& entry, int) {
        const auto address = addressOf(entry.ifa_addr);
        const auto mask = addressOf(entry.ifa_netmask);
        if (address && mask) {
            networks.push_back({entry.ifa_name, (entry.ifa_flags & IFF_LOOPBACK) != 0, *address, *mask});
        }
    });
    std::set<std::string, std::less<>> names;
    for (const Connection& connection : ownConnections()) {
        const bool local =
            connection.local.isLoopback() ||
            std::ranges::any_of(networks, [&](const Network& n) { return n.address == connection.remote; });
        for (const Network& network : networks) {
            if (local ? network.isLoopback : connection.local.matches(network.address, network.mask)) {
                names.insert(network.name);
            }
        }
    }
    return names;
}

std::vector<InterfaceCounters> kernelCounters() {
    const auto carriers = interfacesOfOwnConnections();
    std::vector<InterfaceCounters> counters;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        if (family == AF_PACKET) {
            const std::string name = entry.ifa_name;
            counters.push_back({name, entry.ifa_flags, kernelCounter(name, "rx_bytes"),
                                kernelCounter(name, "tx_bytes"), carriers.contains(name)});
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

std::uint64_t Machine::trafficBytes() {
    const std::vector<InterfaceCounters> counters = interfaceCounters();
    const std::lock_guard lock(trafficMutex_);
    for (const InterfaceCounters& now : counters) {
        InterfaceCounters& before = lastCounters_[now.name];
        const auto moved = [](std::uint64_t now, std::uint64_t before) {
            return now >= before ? now - before : 0;
        };
        const std::uint64_t received = moved(now.bytesReceived, before.bytesReceived);
        const std::uint64_t sent = moved(now.bytesSent, before.bytesSent);
        before = now;
        const bool isLoopback = (now.flags & IFF_LOOPBACK) != 0 || now.name.starts_with("lo");
        if ((now.flags & (IFF_UP | IFF_RUNNING)) == 0) {
            continue;
        }
        if (!isLoopback) {
            trafficBytes_ += received + sent;
        } else if (now.carriesOwnConnections) {
            trafficBytes_ += sent;
        }
    }
    return trafficBytes_;
}

Machine& machine() {
    static auto& instance = *new Machine;
    return instance;
}

}  // namespace platform
