// A TCP connection whose every wait is bounded and can be ended from another thread.
//
// One thread connects, reads and writes; any thread may call wake() and interrupt(). Like all media, it
// keeps real time.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/core/UniqueHandle.h"

namespace AVE {

struct LinkTimeouts {
    /// From the name look-up until the stream is accepted.
    std::chrono::milliseconds setUp{10'000};
    /// For a running stream on which no byte moves.
    std::chrono::milliseconds silence{15'000};
};

class Link {
public:
    using Clock = std::chrono::steady_clock;

    Link();

    bool connect(const std::string& host, int port, Clock::time_point deadline);

    /// Waits for bytes to read, for room if `writing`, for wake() or for the deadline.
    /// False once interrupted.
    bool wait(Clock::time_point deadline, bool writing = false);

    /// Neither waits. Both give nothing once the connection has ended.
    std::optional<std::string> receive();
    std::optional<std::size_t> send(std::string_view bytes);

    /// Written, but not yet acknowledged by the peer.
    std::size_t unsentBytes() const;
    std::chrono::milliseconds roundTripTime() const;

    void close() { socket_.reset(); }

    void wake();
    /// Ends this wait and all later ones.
    void interrupt();
    bool isInterrupted() const { return interrupted_.stop_requested(); }
    /// Asked to stop by interrupt(): for waits that are not the link's own.
    std::stop_token interruption() const { return interrupted_.get_token(); }

private:
    bool connectTo(const std::string& ip, int port, Clock::time_point deadline);

    platform::FileDescriptor socket_;
    const platform::FileDescriptor wakeEvent_;
    std::stop_source interrupted_;
};

}  // namespace AVE
