// The kernel's listing of TCP sockets, with each one's byte counters. Any thread.
//
// The kernel is asked for the sockets on this process's own local ports alone, so that a reading costs
// what the process holds, not what the machine does. The listing names every socket by its inode. Of the
// descriptors only their names are read, so other threads may open, close and reuse theirs meanwhile: a
// descriptor reused in between adds a port, whose sockets the caller's inode check leaves out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include <sys/types.h>

namespace platform {

struct ListedSocket {
    ino_t inode = 0;
    int family = 0;  ///< AF_INET or AF_INET6.
    /// As the kernel gives them, in network order; an IPv4 address fills the first word alone.
    std::array<std::uint32_t, 4> localAddress{};
    std::array<std::uint32_t, 4> peerAddress{};
    std::uint16_t localPort = 0;  ///< Host order.
    std::uint16_t peerPort = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;  ///< Acknowledged by the peer.
};

/// The sockets of this process, by the inodes that /proc names, and the local ports of those of each family.
struct OwnSockets {
    std::set<ino_t> inodes;
    std::vector<std::uint16_t> ipv4Ports;
    std::vector<std::uint16_t> ipv6Ports;
};

OwnSockets ownSockets();

enum class ListingProgress { more, done, failed };

/// Appends the sockets that one datagram of the listing describes. Every length in it is held to the bytes
/// received: a message too short for what it says it holds, or one of another kind, is skipped, and a
/// length that runs past the datagram ends it as failed.
ListingProgress readListingReply(std::span<const char> reply, std::vector<ListedSocket>& sockets);

/// The connected TCP sockets of one family whose local port is one of `localPorts`, as the kernel filters
/// them; another program's socket may have the same port number. None when the kernel offers no listing or
/// it fails midway; no ports ask for nothing.
std::optional<std::vector<ListedSocket>> listTcpSockets(int family,
                                                        std::span<const std::uint16_t> localPorts);

}  // namespace platform
