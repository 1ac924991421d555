#include "platform/device/SocketListing.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "platform/core/UniqueHandle.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The kernel's TCP states, which its uapi headers do not name.
constexpr unsigned tcpClosedState = 7;
constexpr unsigned tcpListeningState = 10;

// The kernel writes a dump in datagrams of at most 32 KiB; a larger one would arrive cut short.
constexpr std::size_t replyBufferBytes = 32 * 1024;
// Bounds on a kernel that stops answering or never ends its dump: a machine with a million sockets fits.
constexpr std::chrono::seconds replyTimeout{1};
constexpr int maxReplyDatagrams = 100'000;
// A port range costs 20 bytes of the kernel's filter, whose jumps reach 64 KiB at most. Past this many,
// neighbouring ranges are joined in pairs, with the ports between them, until they fit: the filter then lets
// through more sockets, which the caller's inode check leaves out.
constexpr std::size_t maxFilterRanges = 1024;

using PortRange = std::pair<std::uint16_t, std::uint16_t>;

template <typename Value>
Value copyAt(std::span<const char> bytes, std::size_t offset) {
    Value value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void readCounters(std::span<const char> attributes, ListedSocket& socket) {
    for (std::size_t offset = 0; attributes.size() - offset >= sizeof(rtattr);) {
        const auto attribute = copyAt<rtattr>(attributes, offset);
        if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size() - offset) {
            return;
        }
        if (attribute.rta_type == INET_DIAG_INFO) {
            tcp_info info{};
            std::memcpy(&info, attributes.data() + offset + RTA_LENGTH(0),
                        std::min<std::size_t>(attribute.rta_len - RTA_LENGTH(0), sizeof info));
            socket.bytesReceived = info.tcpi_bytes_received;
            socket.bytesSent = info.tcpi_bytes_acked;
        }
        offset = std::min<std::size_t>(attributes.size(), offset + RTA_ALIGN(attribute.rta_len));
    }
}

std::optional<ListedSocket> listedSocket(std::span<const char> payload) {
    if (payload.size() < sizeof(inet_diag_msg)) {
        return std::nullopt;
    }
    const auto message = copyAt<inet_diag_msg>(payload, 0);
    if (message.idiag_family != AF_INET && message.idiag_family != AF_INET6) {
        return std::nullopt;
    }
    ListedSocket socket{.inode = message.idiag_inode,
                        .family = message.idiag_family,
                        .localPort = ntohs(message.id.idiag_sport),
                        .peerPort = ntohs(message.id.idiag_dport)};
    std::memcpy(socket.localAddress.data(), message.id.idiag_src, sizeof message.id.idiag_src);
    std::memcpy(socket.peerAddress.data(), message.id.idiag_dst, sizeof message.id.idiag_dst);
    readCounters(payload.subspan(std::min(payload.size(), NLMSG_ALIGN(sizeof message))), socket);
    return socket;
}

/// The ports as sorted ranges of consecutive ports, at most maxFilterRanges of them, which may then hold
/// ports not asked for.
std::vector<PortRange> rangesOf(std::span<const std::uint16_t> ports) {
    std::vector<std::uint16_t> sorted(ports.begin(), ports.end());
    std::ranges::sort(sorted);
    std::vector<PortRange> ranges;
    for (const std::uint16_t port : sorted) {
        if (!ranges.empty() && port <= ranges.back().second + 1) {
            ranges.back().second = std::max(ranges.back().second, port);
        } else {
            ranges.emplace_back(port, port);
        }
    }
    while (ranges.size() > maxFilterRanges) {
        std::vector<PortRange> joined;
        for (std::size_t index = 0; index < ranges.size(); index += 2) {
            joined.emplace_back(ranges[index].first, ranges[std::min(index + 1, ranges.size() - 1)].second);
        }
        ranges = std::move(joined);
    }
    return ranges;
}

/// The kernel's filter program that passes a socket whose local port lies in one of the ranges. Each range
/// is three steps: below its start or past its end goes on to the next range, else a jump to the end
/// passes the socket; the last range's failures jump past the end, which refuses it. A comparison carries
/// its port in a second word, and only a jump reaches further than 255 bytes.
std::vector<inet_diag_bc_op> portFilter(const std::vector<PortRange>& ranges) {
    constexpr std::uint8_t compareBytes = 2 * sizeof(inet_diag_bc_op);
    constexpr std::uint8_t jumpBytes = sizeof(inet_diag_bc_op);
    constexpr std::uint16_t rangeBytes = 2 * compareBytes + jumpBytes;
    constexpr std::uint16_t refuse = sizeof(inet_diag_bc_op);
    std::vector<inet_diag_bc_op> program;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const bool isLast = index + 1 == ranges.size();
        const auto toEnd = static_cast<std::uint16_t>((ranges.size() - index - 1) * rangeBytes + jumpBytes);
        const auto [first, last] = ranges[index];
        program.push_back(
            {INET_DIAG_BC_S_GE, compareBytes, std::uint16_t(rangeBytes + (isLast ? refuse : 0))});
        program.push_back({0, 0, first});
        program.push_back({INET_DIAG_BC_S_LE, compareBytes,
                           std::uint16_t(compareBytes + jumpBytes + (isLast ? refuse : 0))});
        program.push_back({0, 0, last});
        program.push_back({INET_DIAG_BC_JMP, jumpBytes, toEnd});
    }
    return program;
}

bool sendQuery(int listing, int family, const std::vector<PortRange>& ranges) {
    const std::vector<inet_diag_bc_op> filter = portFilter(ranges);
    const std::size_t filterBytes = filter.size() * sizeof(inet_diag_bc_op);
    inet_diag_req_v2 request{};
    request.sdiag_family = static_cast<std::uint8_t>(family);
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = ~((1u << tcpListeningState) | (1u << tcpClosedState));
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    const rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(filterBytes)), INET_DIAG_REQ_BYTECODE};
    const nlmsghdr header{static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof request) + attribute.rta_len),
                          SOCK_DIAG_BY_FAMILY, NLM_F_REQUEST | NLM_F_DUMP, 0, 0};
    std::vector<char> query(header.nlmsg_len);
    std::memcpy(query.data(), &header, sizeof header);
    std::memcpy(query.data() + NLMSG_HDRLEN, &request, sizeof request);
    std::memcpy(query.data() + NLMSG_LENGTH(sizeof request), &attribute, sizeof attribute);
    std::memcpy(query.data() + NLMSG_LENGTH(sizeof request) + RTA_LENGTH(0), filter.data(), filterBytes);
    const timeval timeout{.tv_sec = replyTimeout.count(), .tv_usec = 0};
    return setsockopt(listing, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0 &&
           send(listing, query.data(), query.size(), 0) == static_cast<ssize_t>(query.size());
}

}  // namespace

ListingProgress readListingReply(std::span<const char> reply, std::vector<ListedSocket>& sockets) {
    for (std::size_t offset = 0; reply.size() - offset >= sizeof(nlmsghdr);) {
        const auto header = copyAt<nlmsghdr>(reply, offset);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > reply.size() - offset) {
            return ListingProgress::failed;
        }
        if (header.nlmsg_type == NLMSG_DONE) {
            return ListingProgress::done;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
            return ListingProgress::failed;
        }
        if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            const auto payload = reply.subspan(offset + NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
            if (auto socket = listedSocket(payload)) {
                sockets.push_back(*socket);
            }
        }
        offset = std::min<std::size_t>(reply.size(), offset + NLMSG_ALIGN(header.nlmsg_len));
    }
    return ListingProgress::more;
}

OwnSockets ownSockets() {
    OwnSockets own;
    std::error_code error;
    for (fs::directory_iterator fd("/proc/self/fd", error), end; !error && fd != end; fd.increment(error)) {
        const std::string target = fs::read_symlink(fd->path(), error).string();
        const std::string number = fd->path().filename().string();
        constexpr std::string_view prefix = "socket:[";
        ino_t inode = 0;
        int descriptor = -1;
        if (error || !target.starts_with(prefix) ||
            std::from_chars(target.data() + prefix.size(), target.data() + target.size(), inode).ec !=
                std::errc{} ||
            std::from_chars(number.data(), number.data() + number.size(), descriptor).ec != std::errc{}) {
            error.clear();
            continue;
        }
        own.inodes.insert(inode);
        sockaddr_storage name{};
        socklen_t length = sizeof name;
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length) != 0) {
            continue;
        }
        if (name.ss_family == AF_INET) {
            own.ipv4Ports.push_back(ntohs(reinterpret_cast<const sockaddr_in&>(name).sin_port));
        } else if (name.ss_family == AF_INET6) {
            own.ipv6Ports.push_back(ntohs(reinterpret_cast<const sockaddr_in6&>(name).sin6_port));
        }
    }
    return own;
}

std::optional<std::vector<ListedSocket>> listTcpSockets(int family,
                                                        std::span<const std::uint16_t> localPorts) {
    if (localPorts.empty()) {
        return std::vector<ListedSocket>{};
    }
    const FileDescriptor listing(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (listing.get() < 0 || !sendQuery(listing.get(), family, rangesOf(localPorts))) {
        return std::nullopt;
    }
    std::vector<ListedSocket> sockets;
    std::vector<char> buffer(replyBufferBytes);
    for (int datagram = 0; datagram < maxReplyDatagrams; ++datagram) {
        // MSG_TRUNC has the whole datagram's length returned, so that one cut short is seen.
        const auto received = recv(listing.get(), buffer.data(), buffer.size(), MSG_TRUNC);
        if (received <= 0 || static_cast<std::size_t>(received) > buffer.size()) {
            return std::nullopt;
        }
        switch (readListingReply({buffer.data(), static_cast<std::size_t>(received)}, sockets)) {
        case ListingProgress::done: return sockets;
        case ListingProgress::failed: return std::nullopt;
        case ListingProgress::more: break;
        }
    }
    return std::nullopt;
}

}  // namespace platform
