/*
 * Listens on loopback without ever accepting, and counts this process's connections to given ports
 * from the system's list of sockets.
 */
#include "tests/support/SilentServer.h"

#include <algorithm>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/device/SocketListing.h"

namespace test {

SilentServer::SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The kernel caps the backlog at its own somaxconn; what is beyond waits in the client's connect.
    constexpr int backlog = 4096;
    // Port 0 in the zeroed address lets the kernel choose a free one, which getsockname() then
    // writes back into `address`. The calls rely on their order, and the first failure skips the
    // rest.
    if (!socket_ || ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_.get(), backlog) != 0 ||
        ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("The silent server cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

std::string SilentServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

int connectionsTo(std::span<const std::uint16_t> ports) {
    const platform::OwnSockets own = platform::ownSockets();
    const auto sockets = platform::listTcpSockets(AF_INET, own.ipv4Ports);
    if (!sockets) {
        // Tells a failed listing from no connections, which is 0.
        return -1;
    }
    // Both ends of a loopback connection can belong to this process; the server's end has the
    // client's port as its peer, so it is not counted.
    return static_cast<int>(std::ranges::count_if(*sockets, [&](const platform::ListedSocket& socket) {
        return own.inodes.contains(socket.inode) && std::ranges::find(ports, socket.peerPort) != ports.end();
    }));
}

}  // namespace test
