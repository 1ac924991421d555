#include "platform/device/SocketListing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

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

// The kernel's TCP states, which its uapi headers do not name.
constexpr unsigned tcpClosedState = 7;
constexpr unsigned tcpListeningState = 10;

// The kernel writes a dump in datagrams of at most 32 KiB; a larger one would arrive cut short.
constexpr std::size_t replyBufferBytes = 32 * 1024;
// Bounds on a kernel that stops answering or never ends its dump: a machine with a million sockets fits.
constexpr std::chrono::seconds replyTimeout{1};
constexpr int maxReplyDatagrams = 100'000;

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

bool sendQuery(int listing, int family) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header = {sizeof query, SOCK_DIAG_BY_FAMILY, NLM_F_REQUEST | NLM_F_DUMP, 0, 0};
    query.request.sdiag_family = static_cast<std::uint8_t>(family);
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = ~((1u << tcpListeningState) | (1u << tcpClosedState));
    query.request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    const timeval timeout{.tv_sec = replyTimeout.count(), .tv_usec = 0};
    return setsockopt(listing, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0 &&
           send(listing, &query, sizeof query, 0) == static_cast<ssize_t>(sizeof query);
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

std::optional<std::vector<ListedSocket>> listTcpSockets(int family) {
    const FileDescriptor listing(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (listing.get() < 0 || !sendQuery(listing.get(), family)) {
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
