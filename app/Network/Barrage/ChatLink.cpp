/*
 * Drives one non-blocking socket and one timer from the queue's poll events. connect() leads
 * through finishConnect() to a connected link, on which flush() sends what write() collected and
 * readTurn() passes bytes to the reader. The flags hold the state, and updateEvents() turns them
 * into the events to watch, so it must follow a change of flags. Every ending goes through
 * release(), by way of lose() if it is to be reported.
 */
#include "app/Network/Barrage/ChatLink.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>

#include "platform/core/MainQueue.h"
#include "platform/core/PollQueue.h"

namespace kx {
namespace {

constexpr std::size_t readStepBytes = 64 * 1024;
/// As the system's socket layer words a server's close.
constexpr std::string_view remoteClosed = "The remote host closed the connection";

/// In the words that the log has always had for them: a reset, too, is a close by the server.
std::string systemError(int error) {
    switch (error) {
    case ECONNREFUSED:
    case EINVAL: return "Connection refused";
    case ECONNRESET:
    case EPIPE:
    case ENOTCONN: return std::string(remoteClosed);
    case EHOSTUNREACH: return "Host unreachable";
    case ENETUNREACH: return "Network unreachable";
    default: return std::strerror(error);
    }
}

}  // namespace

ChatLink::ChatLink(platform::PollQueue& queue, Events events) : queue_(queue), events_(std::move(events)) {}

ChatLink::~ChatLink() = default;

void ChatLink::connect(const std::string& address, std::uint16_t port) {
    // Numeric addresses only: a name look-up would block the queue. A host name fails here as an
    // invalid address.
    const addrinfo hints{
        .ai_flags = AI_NUMERICHOST | AI_NUMERICSERV, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        lose("Invalid address");
        return;
    }
    const platform::UniqueHandle<addrinfo, freeaddrinfo> first(found);
    // Without its timer, a paced link would never read again.
    timer_.reset(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!timer_) {
        lose(systemError(errno));
        return;
    }
    socket_.reset(::socket(first->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket_) {
        lose(systemError(errno));
        return;
    }
    // Interrupted, a connect goes on as if it were in progress.
    if (::connect(socket_.get(), first->ai_addr, first->ai_addrlen) != 0 && errno != EINPROGRESS &&
        errno != EINTR) {
        lose(systemError(errno));
        return;
    }
    // Set even if the connect succeeded at once: the first event on the socket then takes the same
    // path through finishConnect().
    isConnecting_ = true;
    // The handlers hold the link: the queue keeps it for as long as it watches.
    queue_.watch(socket_.get(), POLLOUT,
                 [self = shared_from_this()](short events) { self->onSocket(events); });
    queue_.watch(timer_.get(), 0, [self = shared_from_this()](short) { self->onTimer(); });
}

void ChatLink::write(std::string bytes) {
    // A lost link that waits to report it sends nothing more.
    if (isDone_ || isClosing_ || lostError_) {
        return;
    }
    // Before the connect completes, bytes only gather here; finishConnect() sends them in order.
    unsent_ += bytes;
    if (isConnected_) {
        flush();
    }
}

void ChatLink::resume() {
    if (isDone_ || isClosing_ || !isWaiting_) {
        return;
    }
    // Cleared first, or lose() would put the waiting loss aside again instead of reporting it.
    isWaiting_ = false;
    if (lostError_) {
        lose(*std::exchange(lostError_, std::nullopt));
        return;
    }
    // Counted from the hand-off, not from now: if the main thread took 5 ms, reading waits 11 ms
    // more; if it took 20 ms, it resumes at once.
    const auto sinceHandOn = std::chrono::steady_clock::now() - lastHandOn_;
    if (sinceHandOn < handOnIntervalMs) {
        isPacing_ = true;
        armTimer(handOnIntervalMs - sinceHandOn);
    }
    updateEvents();
}

void ChatLink::close() {
    if (isDone_) {
        return;
    }
    isClosing_ = true;
    // The one timer now measures the linger time, so it must no longer count as pacing.
    isWaiting_ = isPacing_ = false;
    if (!isConnected_ || unsent_.empty()) {
        release();
        return;
    }
    armTimer(lingerTimeS);
    updateEvents();
}

void ChatLink::onSocket(short events) {
    if (isConnecting_) {
        finishConnect();
        return;
    }
    if ((events & POLLOUT) != 0) {
        flush();
    }
    // flush() may have released the link and closed the socket. Hang-ups and errors also go to
    // readTurn(), where recv() tells the cause.
    if (!isDone_ && !isClosing_ && (events & (POLLIN | POLLHUP | POLLERR)) != 0) {
        readTurn();
    }
}

void ChatLink::onTimer() {
    std::uint64_t expirations = 0;
    // Takes the expiry off the timer, which would otherwise stay readable and wake the queue again
    // at once.
    [[maybe_unused]] const auto read = ::read(timer_.get(), &expirations, sizeof expirations);
    if (isClosing_) {
        release();
        return;
    }
    isPacing_ = false;
    updateEvents();
}

void ChatLink::finishConnect() {
    int error = 0;
    socklen_t length = sizeof error;
    // An asynchronous connect leaves its result in SO_ERROR; becoming writable does not by itself
    // mean success.
    if (::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    isConnecting_ = false;
    if (error != 0) {
        lose(systemError(error));
        return;
    }
    isConnected_ = true;
    // Posted before anything is read, so the main thread learns of the connection ahead of its
    // first commands.
    platform::mainQueue().post(events_.connected);
    flush();
    updateEvents();
}

void ChatLink::readTurn() {
    std::array<char, readStepBytes> buffer;
    // At most 16 full steps of 64 KiB make a turn. Bytes left in the socket raise POLLIN again
    // once it is watched.
    for (std::size_t taken = 0; taken < turnBytes && !isWaiting_;) {
        const auto received = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
        if (received > 0) {
            taken += static_cast<std::size_t>(received);
            if (events_.read(std::string_view(buffer.data(), static_cast<std::size_t>(received)))) {
                isWaiting_ = true;
                lastHandOn_ = std::chrono::steady_clock::now();
            }
            continue;
        }
        if (received < 0 && (errno == EAGAIN || errno == EINTR)) {
            break;
        }
        lose(received == 0 ? std::string(remoteClosed) : systemError(errno));
        return;
    }
    updateEvents();
}

void ChatLink::flush() {
    while (!unsent_.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and by default end the process.
        const auto sent = ::send(socket_.get(), unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                break;
            }
            if (isClosing_) {
                release();
            } else {
                lose(systemError(errno));
            }
            return;
        }
        unsent_.erase(0, static_cast<std::size_t>(sent));
    }
    // All is sent, so the close need not wait for the linger timer.
    if (isClosing_ && unsent_.empty()) {
        release();
        return;
    }
    updateEvents();
}

void ChatLink::lose(const std::string& error) {
    if (isDone_) {
        return;
    }
    // Reached when a send fails while commands are still with the main thread. The link is not
    // done yet, because resume() has to report the loss.
    if (isWaiting_) {
        lostError_ = error;
        isConnected_ = false;
        // A lost connection sends nothing more.
        unsent_.clear();
        updateEvents();
        return;
    }
    // Copied because release() may end the link, and events_ with it.
    const auto lost = events_.lost;
    release();
    platform::mainQueue().post([lost, error] { lost(error); });
}

void ChatLink::updateEvents() {
    if (isDone_ || !socket_) {
        return;
    }
    short events = 0;
    // Asked for only with something to send: an idle socket is nearly always writable and would
    // wake the queue without pause.
    if (isConnecting_ || ((isConnected_ || isClosing_) && !unsent_.empty())) {
        events |= POLLOUT;
    }
    if (isConnected_ && !isClosing_ && !isWaiting_ && !isPacing_ && !lostError_) {
        events |= POLLIN;
    }
    queue_.setEvents(socket_.get(), events);
    queue_.setEvents(timer_.get(), (isPacing_ || isClosing_) ? POLLIN : 0);
}

void ChatLink::armTimer(std::chrono::steady_clock::duration delay) {
    // A zero time would disarm the timer instead of firing it. The split keeps tv_nsec below a
    // second: 5 s gives 5 and 0, 11 ms gives 0 and 11,000,000.
    const auto nanoseconds = std::max<std::int64_t>(std::chrono::nanoseconds(delay).count(), 1);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    ::timerfd_settime(timer_.get(), 0, &spec, nullptr);
}

// The watches let go of the link, which may end with this call: nothing of it is touched afterwards.
void ChatLink::release() {
    isDone_ = true;
    isConnected_ = isConnecting_ = false;
    // Keeps the link alive through this function once the watches drop their handlers, which hold
    // the other references.
    const auto self = shared_from_this();
    if (!socket_) {
        return;
    }
    queue_.unwatch(socket_.get());
    queue_.unwatch(timer_.get());
    // What the server sent and nobody read would make the close a reset, which may cost the server what it
    // has not yet read of ours.
    ::shutdown(socket_.get(), SHUT_WR);
    std::array<char, readStepBytes> buffer;
    // Takes only what has already arrived, and a bounded amount, so that a server that keeps
    // sending cannot hold up the queue.
    for (std::size_t taken = 0; taken < turnBytes;) {
        const auto received = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
        if (received <= 0) {
            break;
        }
        taken += static_cast<std::size_t>(received);
    }
    // Closed only after unwatch(), since the system may give the same descriptor number to the
    // next file opened.
    socket_.reset();
}

}  // namespace kx
