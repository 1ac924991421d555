/*
 * Runs a TCP connection whose waiting can be ended from outside. The socket never blocks: connect,
 * send and receive return at once at the system call, and wait is the place to sleep, polling the
 * socket together with an event that wake signals. Callers loop over wait and the operation they
 * want, and ask the clock themselves. An interruption is final, while a wake ends a single wait.
 */
#include "framework/ve/engine/transport/Link.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>

#include "framework/xplatform/common/Network.h"
#include "platform/core/Outcome.h"
#include "platform/core/SerialQueue.h"

namespace AVE {
namespace {

using namespace std::chrono_literals;

// Left to itself the kernel would buffer many seconds of media, where no late frame can be dropped.
constexpr int sendBufferBytes = 64 * 1024;
constexpr std::size_t readBytes = 64 * 1024;

bool wouldBlock() {
    return errno == EAGAIN || errno == EINTR;
}

// The system's resolver cannot be interrupted, so it runs elsewhere and may be left behind.
std::vector<kelu::HostAddress> resolve(const std::string& host, Link::Clock::time_point deadline,
                                       const Link& link) {
    if (kelu::IsIPAddress(host)) {
        return {{.ip = host}};
    }
    // Shared with the background task, which may set its answer long after this function has given
    // up; for the same reason the task has its own copy of the host.
    const auto answer = std::make_shared<platform::Outcome<std::vector<kelu::HostAddress>>>();
    platform::runInBackground([answer, host] { answer->set(kelu::ResolveHost(host)); });
    return answer->waitUntil(deadline, link.interruption()) ? answer->value()
                                                            : std::vector<kelu::HostAddress>{};
}

}  // namespace

Link::Link() : wakeEvent_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

bool Link::connect(const std::string& host, int port, Clock::time_point deadline) {
    // Tries the addresses in turn until one connects. They share the deadline, so a slow one takes
    // time from those behind it.
    return std::ranges::any_of(resolve(host, deadline, *this),
                               [&](const auto& address) { return connectTo(address.ip, port, deadline); });
}

bool Link::connectTo(const std::string& ip, int port, Clock::time_point deadline) {
    // Only numeric addresses and ports are accepted, so getaddrinfo does not look up names and
    // cannot block here.
    const addrinfo hints{.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(ip.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    const platform::UniqueHandle<addrinfo, freeaddrinfo> address(found);
    socket_.reset(socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int on = 1;
    // Sends small writes at once instead of holding them back until earlier data is acknowledged.
    setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(socket_.get(), SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
    // Asking again tells how the attempt stands.
    while (::connect(socket_.get(), address->ai_addr, address->ai_addrlen) != 0 && errno != EISCONN) {
        if ((errno != EINPROGRESS && errno != EALREADY) || Clock::now() >= deadline ||
            !wait(deadline, true)) {
            return false;
        }
    }
    return true;
}

// True means only that there is no interruption: the socket may be ready, the time may be up or a
// wake may have come.
bool Link::wait(Clock::time_point deadline, bool writing) {
    // Rounded up, since 0.4 ms cut down to 0 would make callers spin until the deadline. A
    // deadline already past must become 0, as poll takes a negative timeout as endless.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    std::array<pollfd, 2> watched{{{wakeEvent_.get(), POLLIN},
                                   {socket_.get(), static_cast<short>(writing ? POLLIN | POLLOUT : POLLIN)}}};
    if (!isInterrupted() &&
        poll(watched.data(), watched.size(), static_cast<int>(std::max(left, 0ms).count())) > 0 &&
        watched[0].revents != 0) {
        eventfd_t wakes = 0;
        // Resets the event, however many wakes it has gathered; otherwise the next wait would
        // return at once.
        eventfd_read(wakeEvent_.get(), &wakes);
    }
    return !isInterrupted();
}

std::optional<std::string> Link::receive() {
    std::array<char, readBytes> bytes;
    const ssize_t count = recv(socket_.get(), bytes.data(), bytes.size(), 0);
    // An empty text means that nothing has arrived yet. A count of 0 is the peer's orderly close
    // and gives nothing, like an error.
    if (count > 0 || (count < 0 && wouldBlock())) {
        return std::string(bytes.data(), std::max<ssize_t>(count, 0));
    }
    return std::nullopt;
}

std::optional<std::size_t> Link::send(std::string_view bytes) {
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE, which would by
    // default end the process.
    const ssize_t count = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count >= 0 || wouldBlock()) {
        return std::max<ssize_t>(count, 0);
    }
    return std::nullopt;
}

std::size_t Link::unsentBytes() const {
    int bytes = 0;
    // Linux also counts bytes that are sent but not yet acknowledged. If the call fails, the
    // result is 0.
    ioctl(socket_.get(), SIOCOUTQ, &bytes);
    return bytes;
}

std::chrono::milliseconds Link::roundTripTime() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    getsockopt(socket_.get(), IPPROTO_TCP, TCP_INFO, &info, &size);
    // The kernel gives its smoothed estimate in microseconds: 1700 becomes 2 ms.
    return std::chrono::round<std::chrono::milliseconds>(std::chrono::microseconds{info.tcpi_rtt});
}

void Link::wake() {
    // The event stays set until a wait reads it, so a wake between two waits is not lost.
    eventfd_write(wakeEvent_.get(), 1);
}

void Link::interrupt() {
    // The stop must come before the wake: a waiter woken first could reset the event, see no
    // interruption and go back to sleep.
    interrupted_.request_stop();
    wake();
}

}  // namespace AVE
