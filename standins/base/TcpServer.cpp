/*
 * Accepts loopback connections and runs a session for each on a thread of its own. The acceptor
 * thread adds a Client for each connection and clears away those whose session has finished.
 * Connections are shared: the session's thread holds one alive, while the server keeps a weak
 * pointer through which it can shut it down. Stopping relies on this, since a shutdown wakes a
 * session that is blocked on its socket and lets its thread be joined.
 */
#include "standins/base/TcpServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "standins/base/StandinError.h"

namespace standins {
namespace {

constexpr std::size_t largestReadBytes = 65536;

sockaddr_in loopback(int port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

int newSocket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void setOption(int descriptor, int level, int option, int value) {
    setsockopt(descriptor, level, option, &value, sizeof value);
}

/// Returns the port that was bound. Closes the socket if it throws.
int bindToLoopback(int descriptor, int port, const std::string& name) {
    sockaddr_in address = loopback(port);
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // Port 0 lets the system choose, and getsockname() then tells which port it took.
    if (bind(descriptor, generic, size) != 0 || getsockname(descriptor, generic, &size) != 0) {
        // Kept before the socket is closed, as that may change errno.
        const std::string reason = std::strerror(errno);
        ::close(descriptor);
        throw StandinError(name + " cannot listen on port " + std::to_string(port) + ": " + reason +
                           "; end the program that holds it, or choose another port");
    }
    return ntohs(address.sin_port);
}

}  // namespace

// Takes over the descriptor. Without TCP_NODELAY, small writes could be held back and merged.
TcpConnection::TcpConnection(int descriptor) : descriptor_(descriptor) {
    setOption(descriptor_, IPPROTO_TCP, TCP_NODELAY, 1);
}

TcpConnection::~TcpConnection() {
    ::close(descriptor_);
}

// Returns null if nobody accepts; the new socket then closes with its owner.
std::shared_ptr<TcpConnection> TcpConnection::connect(int port) {
    auto connection = std::make_shared<TcpConnection>(newSocket());
    const sockaddr_in address = loopback(port);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    return ::connect(connection->descriptor_, generic, sizeof address) == 0 ? connection : nullptr;
}

std::optional<std::string> TcpConnection::readSome(std::size_t mostBytes) {
    std::string bytes(std::min(mostBytes, largestReadBytes), '\0');
    const ssize_t count = TEMP_FAILURE_RETRY(recv(descriptor_, bytes.data(), bytes.size(), 0));
    // 0 means that the peer has finished, less than 0 an error; callers see both as the end.
    if (count <= 0) {
        return std::nullopt;
    }
    bytes.resize(count);
    return bytes;
}

// If the stream ends early, the bytes read so far are dropped. A count of 0 succeeds without
// reading.
std::optional<std::string> TcpConnection::readExactly(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        const auto piece = readSome(count - bytes.size());
        if (!piece) {
            return std::nullopt;
        }
        bytes += *piece;
    }
    return bytes;
}

bool TcpConnection::write(std::string_view bytes) {
    // Held for the whole loop, so that writes from two threads do not mix. send() may take just 60
    // of 100 bytes; the next round sends the other 40.
    const std::lock_guard lock(writing_);
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (count < 0) {
            return false;
        }
        bytes.remove_prefix(count);
    }
    return true;
}

// Wakes threads blocked on the socket but keeps the descriptor until the destructor, so its number
// cannot be reused under them.
void TcpConnection::close() {
    shutdown(descriptor_, SHUT_RDWR);
}

void TcpConnection::finishWriting() {
    shutdown(descriptor_, SHUT_WR);
}

struct TcpServer::Client {
    // The session owns the socket: only closing it tells a peer that is blocked in a write.
    std::weak_ptr<TcpConnection> connection;
    std::atomic<bool> finished = false;
    std::jthread thread;
};

TcpServer::TcpServer(const Options& options, Session session)
    : session_(std::move(session)), listener_(newSocket()) {
    setOption(listener_, SOL_SOCKET, SO_REUSEADDR, 1);
    // Set before listen(), because accepted sockets inherit the size from the listener.
    if (options.receiveBufferBytes > 0) {
        setOption(listener_, SOL_SOCKET, SO_RCVBUF, options.receiveBufferBytes);
    }
    port_ = bindToLoopback(listener_, options.port, options.name);
    listen(listener_, SOMAXCONN);
    // Started last, as the loop uses the listener at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TcpServer::~TcpServer() {
    // Wakes the acceptor from accept4(). Once it is joined, no client can be added, so the list
    // can be walked below without the mutex.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    closeConnections();
    for (Client& client : clients_) {
        client.thread.join();
    }
}

void TcpServer::closeConnections() {
    const std::lock_guard lock(mutex_);
    for (const Client& client : clients_) {
        if (const auto connection = client.connection.lock()) {
            connection->close();
        }
    }
}

void TcpServer::acceptLoop() {
    for (;;) {
        const int descriptor = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            // A signal, or a client that gave up before it was accepted, is no reason to stop. A
            // listener that was shut down gives another error and ends the loop.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        auto connection = std::make_shared<TcpConnection>(descriptor);
        const std::lock_guard lock(mutex_);
        // Removing a client joins its thread, which is brief because `finished` is the last thing
        // that it sets.
        clients_.remove_if([](const Client& client) { return client.finished.load(); });
        Client& client = clients_.emplace_back();
        client.connection = connection;
        // The thread refers to its entry, which therefore must stay in place until the thread is
        // joined.
        client.thread = std::jthread([this, &client, connection = std::move(connection)] {
            session_(connection);
            connection->close();
            client.finished = true;
        });
    }
}

// Bound but never listening, so connections are refused while no other program can take the port.
// The descriptor must be initialized before the port, which is read from it.
ClosedPort::ClosedPort() : descriptor_(newSocket()), port_(bindToLoopback(descriptor_, 0, "a closed port")) {}

ClosedPort::~ClosedPort() {
    ::close(descriptor_);
}

}  // namespace standins
