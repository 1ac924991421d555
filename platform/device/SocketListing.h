// The kernel's listing of the machine's TCP sockets, with each one's byte counters. Any thread.
//
// The listing names every socket by its inode and never touches a descriptor, so it can be read while
// other threads open, close and reuse theirs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

enum class ListingProgress { more, done, failed };

/// Appends the sockets that one datagram of the listing describes. Every length in it is held to the bytes
/// received: a message too short for what it says it holds, or one of another kind, is skipped, and a
/// length that runs past the datagram ends it as failed.
ListingProgress readListingReply(std::span<const char> reply, std::vector<ListedSocket>& sockets);

/// The connected TCP sockets of one family; none when the kernel offers no listing or it fails midway.
std::optional<std::vector<ListedSocket>> listTcpSockets(int family);

}  // namespace platform
