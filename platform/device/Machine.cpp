/*
 * Gathers what the program knows of its machine: names and versions, reachability, and the bytes
 * its network interfaces have moved. Most of it comes from walking the interface address list,
 * with byte counts read from sysfs. For loopback it also looks up this process's own TCP
 * connections, matched by socket inode. trafficBytes() turns these counters into a running total
 * by adding what changed since its last call. One lock guards the counter source and the loopback
 * sums, another the running total.
 */
#include "platform/device/Machine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include "platform/core/UniqueHandle.h"
#include "platform/device/SocketListing.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

constexpr std::chrono::seconds reachabilityPollInterval{2};

// Visits one entry per address, so an interface with several addresses comes up several times. If
// the list cannot be had, nothing is visited.
template <typename Visit>
void forEachInterfaceAddress(Visit visit) {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return;
    }
    // Frees the whole list from its head, also when `visit` throws.
    const UniqueHandle<ifaddrs, freeifaddrs> owner(first);
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        // An entry may have no address; passing it as AF_PACKET keeps its interface among those
        // that kernelCounters() reads.
        visit(*entry, entry->ifa_addr ? entry->ifa_addr->sa_family : AF_PACKET);
    }
}

// The counters that come with the address list have 32 bits; these have 64.
std::uint64_t kernelCounter(const std::string& interface, const char* counter) {
    const auto file = std::filesystem::path("/sys/class/net") / interface / "statistics" / counter;
    // A file that cannot be read counts as 0. The parse stops at the line break that ends the
    // number.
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

// Linux also routes a connection to one of the machine's own addresses over loopback, so a peer
// with such an address is as local as 127.0.0.1.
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

struct OwnConnection {
    ino_t inode;
    Endpoint local;
    Endpoint peer;
    std::uint64_t bytesReceived;
    std::uint64_t bytesSent;
    /// False for the second of two own ends, whose bytes the first already holds.
    bool isCounted = true;
};

// Goes by way of a sockaddr so that addressOf() does the mapping in one place. `family` must be
// AF_INET or AF_INET6, and for AF_INET only the first word of `address` is read.
Endpoint endpointOf(int family, const std::array<std::uint32_t, 4>& address, std::uint16_t port) {
    sockaddr_storage socket{};
    socket.ss_family = static_cast<sa_family_t>(family);
    if (family == AF_INET) {
        std::memcpy(&reinterpret_cast<sockaddr_in&>(socket).sin_addr, address.data(), 4);
    } else {
        std::memcpy(&reinterpret_cast<sockaddr_in6&>(socket).sin6_addr, address.data(), 16);
    }
    return {*addressOf(reinterpret_cast<const sockaddr*>(&socket)), port};
}

/// This process's TCP connections to this machine; none when the kernel's listing cannot be read. Of a
/// connection between two of its own sockets, one end alone is counted, since each holds all that went
/// between them.
std::optional<std::vector<OwnConnection>> ownLoopbackConnections() {
    const std::set<Address> machineAddresses = ownAddresses();
    const OwnSockets own = ownSockets();
    std::vector<OwnConnection> connections;
    for (const int family : {AF_INET, AF_INET6}) {
        const auto listed = listTcpSockets(family, family == AF_INET ? own.ipv4Ports : own.ipv6Ports);
        // One unreadable family discards both, since a partial list would make the connections it
        // lacks look closed.
        if (!listed) {
            return std::nullopt;
        }
        for (const ListedSocket& socket : *listed) {
            const OwnConnection connection{socket.inode,
                                           endpointOf(socket.family, socket.localAddress, socket.localPort),
                                           endpointOf(socket.family, socket.peerAddress, socket.peerPort),
                                           socket.bytesReceived, socket.bytesSent};
            // The inode picks this process's sockets out of the listing; the peer's address then
            // tells whether the connection stays on this machine.
            if (own.inodes.contains(connection.inode) &&
                (isLoopback(connection.peer.first) || machineAddresses.contains(connection.peer.first))) {
                connections.push_back(connection);
            }
        }
    }
    // Collected in full before the choice below, as either end of a pair may be listed first.
    std::set<std::pair<Endpoint, Endpoint>> ends;
    for (const OwnConnection& connection : connections) {
        ends.emplace(connection.local, connection.peer);
    }
    for (OwnConnection& connection : connections) {
        connection.isCounted =
            !(connection.local > connection.peer && ends.contains({connection.peer, connection.local}));
    }
    return connections;
}

/// What this process's connections to this machine have moved since it first looked: each connection by
/// the inode of its socket, from its start, and one that has closed up to the last look. Loopback's own
/// counters would also hold what the servers there send back, and whatever other programs move. The end
/// that is not counted is still remembered, so that when its partner closes it goes on from there rather
/// than from its start. A listing that cannot be read adds nothing and forgets nothing. Called under the
/// machine's lock.
std::pair<std::uint64_t, std::uint64_t> ownLoopbackBytes() {
    // Bytes received and sent at the last look, by inode.
    static auto& before = *new std::map<ino_t, std::pair<std::uint64_t, std::uint64_t>>;
    static std::uint64_t received = 0;
    static std::uint64_t sent = 0;
    const auto connections = ownLoopbackConnections();
    if (!connections) {
        return {received, sent};
    }
    std::map<ino_t, std::pair<std::uint64_t, std::uint64_t>> now;
    for (const OwnConnection& connection : *connections) {
        // An inode not seen before gets 0 and 0 here, so a new connection counts from its start.
        const auto [earlierReceived, earlierSent] = before[connection.inode];
        if (connection.isCounted) {
            // From 500 to 800 adds 300. If the inode now belongs to a new socket with only 200
            // bytes, the smaller value is subtracted and 0 is added, where a plain difference
            // would wrap round to a huge number.
            received += connection.bytesReceived - std::min(earlierReceived, connection.bytesReceived);
            sent += connection.bytesSent - std::min(earlierSent, connection.bytesSent);
        }
        now[connection.inode] = {connection.bytesReceived, connection.bytesSent};
    }
    // Replacing the map drops the inodes of closed connections, so it does not grow; their bytes
    // stay in the two sums.
    before = std::move(now);
    return {received, sent};
}

std::vector<InterfaceCounters> kernelCounters() {
    std::vector<InterfaceCounters> counters;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        // The link-level entry stands for the interface itself, so the interface is not counted
        // again for each of its IP addresses.
        if (family == AF_PACKET) {
            const std::string name = entry.ifa_name;
            counters.push_back(
                {name, entry.ifa_flags, kernelCounter(name, "rx_bytes"), kernelCounter(name, "tx_bytes")});
            if (entry.ifa_flags & IFF_LOOPBACK) {
                // This advances the sums kept between calls, which is why kernelCounters() needs
                // the machine's lock.
                std::tie(counters.back().ownBytesReceived, counters.back().ownBytesSent) = ownLoopbackBytes();
            }
        }
    });
    return counters;
}

Reachability observedReachability() {
    auto best = Reachability::none;
    forEachInterfaceAddress([&](const ifaddrs& entry, int family) {
        // True only with the running flag set and the loopback flag clear.
        const bool connected = (entry.ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
        // Wifi wins over cellular in whatever order the entries come: once it is found, the rest
        // are passed over.
        if (connected && (family == AF_INET || family == AF_INET6) && best != Reachability::wifi) {
            // A name such as wwan0 is taken as a modem; any other, a wired one too, is reported as
            // wifi.
            const bool isModem = std::string_view(entry.ifa_name).starts_with("ww");
            best = isModem ? Reachability::cellular : Reachability::wifi;
        }
    });
    return best;
}

DeviceFacts readFacts() {
    // Zeroed, so the names are empty strings should uname() fail.
    utsname system{};
    uname(&system);
    const std::string model = settings().text("device.model");
    // The setting takes precedence; without it the model is the hardware name from the kernel,
    // such as x86_64.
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
    // The position of "auto" in the list below. The other positions are cast straight to
    // Reachability, so the names must stay in the order of its values, as those of the audio route
    // must for AudioRoute.
    constexpr std::size_t automatic = 3;
    const std::size_t chosen = settings().choice("device.reachability", {"none", "wifi", "cellular", "auto"});
    if (chosen == automatic) {
        // Observed once right away, because the repeating timer first fires only after a full
        // interval.
        reachability.set(observedReachability());
        reachabilityPoll_.startRepeating(reachabilityPollInterval,
                                         [this] { reachability.set(observedReachability()); });
    } else {
        reachability.set(static_cast<Reachability>(chosen));
    }
}

std::vector<InterfaceCounters> Machine::interfaceCounters() const {
    const std::lock_guard lock(mutex_);
    // Runs under the lock either way: the source cannot be replaced while it is called, and the
    // sums behind kernelCounters() have one user at a time.
    return counterSource_ ? counterSource_() : kernelCounters();
}

// An empty function brings the kernel's counters back.
void Machine::setInterfaceCounterSource(std::function<std::vector<InterfaceCounters>()> source) {
    const std::lock_guard lock(mutex_);
    counterSource_ = std::move(source);
}

std::uint64_t Machine::trafficBytes() {
    // Returns with its own lock released, so the two locks are taken one after the other and not
    // nested.
    const std::vector<InterfaceCounters> counters = interfaceCounters();
    const std::lock_guard lock(trafficMutex_);
    for (const InterfaceCounters& now : counters) {
        InterfaceCounters& before = lastCounters_[now.name];
        // From 1000 to 1500 adds 500. A counter that fell, say from 1000 to 200 because the
        // interface was created anew, adds 0, and the next call goes on from 200.
        const auto moved = [](std::uint64_t now, std::uint64_t before) {
            return now >= before ? now - before : 0;
        };
        const std::uint64_t received = moved(now.bytesReceived, before.bytesReceived);
        const std::uint64_t sent = moved(now.bytesSent, before.bytesSent);
        const std::uint64_t ownMoved = moved(now.ownBytesReceived, before.ownBytesReceived) +
                                       moved(now.ownBytesSent, before.ownBytesSent);
        // Stored even for an interface that is down, so what it moved in that state is not added
        // once it is up again.
        before = now;
        const bool isLoopback = (now.flags & IFF_LOOPBACK) != 0 || now.name.starts_with("lo");
        if ((now.flags & (IFF_UP | IFF_RUNNING)) != 0) {
            // Loopback adds only what this process's own connections moved; other interfaces add
            // everything that passed through them, whichever program sent it.
            trafficBytes_ += isLoopback ? ownMoved : received + sent;
        }
    }
    return trafficBytes_;
}

Machine& machine() {
    // Built on first use and never destroyed, so code that runs during exit can still call it.
    static auto& instance = *new Machine;
    return instance;
}

}  // namespace platform
