#include "platform/device/Machine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <tuple>

#include <ifaddrs.h>
#include <linux/tcp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

/// An IPv4 address as an IPv4-mapped IPv6 address, so that both kinds compare.
using Address = std::array<unsigned char, 16>;

std::optional<Address> addressOf(const sockaddr* socket) {
    Address address{};
    if (socket && socket->sa_family == AF_INET) {
        address[10] = address[11] = 0xFF;
        std::memcpy(&address[12], &reinterpret_cast<const sockaddr_in*>(socket)->sin_addr, 4);
    } else if (socket && socket->sa_family == AF_INET6) {
        std::memcpy(address.data(), &reinterpret_cast<const sockaddr_in6*>(socket)->sin6_addr, 16);
    } else {
        return std::nullopt;
    }
    return address;
}

bool isLoopback(const Address& address) {
    constexpr Address v6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const bool isV4 =
        std::all_of(address.begin(), address.begin() + 10, [](auto byte) { return byte == 0; }) &&
        address[10] == 0xFF && address[11] == 0xFF;
    return isV4 ? address[12] == 127 : address == v6Loopback;
}

std::set<Address> ownAddresses() {
    std::set<Address> addresses;
    forEachInterfaceAddress([&](const ifaddrs& entry, int) {
        if (const auto address = addressOf(entry.ifa_addr)) {
            addresses.insert(*address);
        }
    });
    return addresses;
}

/// An address with its port.
using Endpoint = std::pair<Address, std::uint16_t>;

std::optional<Endpoint> endpointOf(const sockaddr_storage& socket) {
    const auto address = addressOf(reinterpret_cast<const sockaddr*>(&socket));
    if (!address) {
        return std::nullopt;
    }
    const auto port = socket.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(socket).sin_port
                                                  : reinterpret_cast<const sockaddr_in6&>(socket).sin6_port;
    return Endpoint{*address, ntohs(port)};
}

struct OwnConnection {
    ino_t inode;
    Endpoint local;
    Endpoint peer;
    std::uint64_t bytesReceived;
    std::uint64_t bytesSent;
};

/// The TCP connection that `descriptor` holds, if it is one.
std::optional<OwnConnection> connectionOf(int descriptor) {
    struct stat status {};
    int type = 0;
    socklen_t typeLength = sizeof type;
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    tcp_info info{};
    socklen_t infoLength = sizeof info;
    if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode) ||
        getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &infoLength) != 0) {
        return std::nullopt;
    }
    const auto localEnd = endpointOf(local);
    const auto peerEnd = endpointOf(peer);
    if (!localEnd || !peerEnd) {
        return std::nullopt;
    }
    return OwnConnection{status.st_ino, *localEnd, *peerEnd, info.tcpi_bytes_received, info.tcpi_bytes_acked};
}

/// This process's TCP connections to this machine. Of a connection between two of its own sockets, one
/// end alone, since each holds all that went between them.
std::vector<OwnConnection> ownLoopbackConnections() {
    const std::set<Address> machineAddresses = ownAddresses();
    std::vector<OwnConnection> connections;
    std::error_code error;
    for (fs::directory_iterator fd("/proc/self/fd", error), end; !error && fd != end; fd.increment(error)) {
        int descriptor = -1;
        const std::string name = fd->path().filename().string();
        std::from_chars(name.data(), name.data() + name.size(), descriptor);
        if (auto connection = connectionOf(descriptor);
            connection &&
            (isLoopback(connection->peer.first) || machineAddresses.contains(connection->peer.first))) {
            connections.push_back(*connection);
        }
    }
    std::set<std::pair<Endpoint, Endpoint>> ends;
    for (const OwnConnection& connection : connections) {
        ends.emplace(connection.local, connection.peer);
    }
    std::erase_if(connections, [&](const OwnConnection& connection) {
        return connection.local > connection.peer && ends.contains({connection.peer, connection.local});
    });
    return connections;
}

/// What this process's connections to this machine have moved since it first looked: each connection by
/// the inode of its socket, from its start, and one that has closed up to the last look. Loopback's own
/// counters would also hold what the servers there send back, and whatever other programs move. Called
/// under the machine's lock.
std::pair<std::uint64_t, std::uint64_t> ownLoopbackBytes() {
    static auto& before = *new std::map<ino_t, std::pair<std::uint64_t, std::uint64_t>>;
    static std::uint64_t received = 0;
    static std::uint64_t sent = 0;
    std::map<ino_t, std::pair<std::uint64_t, std::uint64_t>> now;
    for (const OwnConnection& connection : ownLoopbackConnections()) {
        const auto [earlierReceived, earlierSent] = before[connection.inode];
        received += connection.bytesReceived - std::min(earlierReceived, connection.bytesReceived);
        sent += connection.bytesSent - std::min(earlierSent, connection.bytesSent);
        now[connection.inode] = {connection.bytesReceived, connection.bytesSent};
    }
    before = std::move(now);
    return {received, sent};
}

std::vector<InterfaceCounters> kernelCounters() {
    std::vector<InterfaceCounters> counters;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        if (family == AF_PACKET) {
            const std::string name = entry.ifa_name;
            counters.push_back(
                {name, entry.ifa_flags, kernelCounter(name, "rx_bytes"), kernelCounter(name, "tx_bytes")});
            if (entry.ifa_flags & IFF_LOOPBACK) {
                std::tie(counters.back().ownBytesReceived, counters.back().ownBytesSent) = ownLoopbackBytes();
            }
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
        const std::uint64_t ownMoved = moved(now.ownBytesReceived, before.ownBytesReceived) +
                                       moved(now.ownBytesSent, before.ownBytesSent);
        before = now;
        const bool isLoopback = (now.flags & IFF_LOOPBACK) != 0 || now.name.starts_with("lo");
        if ((now.flags & (IFF_UP | IFF_RUNNING)) != 0) {
            trafficBytes_ += isLoopback ? ownMoved : received + sent;
        }
    }
    return trafficBytes_;
}

Machine& machine() {
    static auto& instance = *new Machine;
    return instance;
}

}  // namespace platform
