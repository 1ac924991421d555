// A web server on loopback that answers every request as a hostile peer would: with a body far larger than
// any client should hold, made as it is sent, with an answer that drips in a byte at a time and never ends,
// or with bytes of its own that no honest server would send. It reads each request whole first, so that an
// upload is not cut short.
//
// Its methods may be called from any thread; each connection has a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "standins/base/TcpServer.h"

namespace standins {

class HostileServer {
public:
    struct Behaviour {
        int status = 200;
        /// The announced and sent length of the body; it is never held whole.
        std::uint64_t bodyBytes = 0;
        /// Zero sends the body as fast as the client takes it; else one byte each interval (real time).
        std::chrono::milliseconds dripInterval{0};
        /// If not empty, the whole answer as it goes on the wire, head and all, in place of the above; the
        /// connection ends after it.
        std::string wire;
    };

    explicit HostileServer(Behaviour behaviour);
    /// Ends every answer that is still being sent.
    ~HostileServer();

    /// Such as "http://127.0.0.1:40123", without a closing slash.
    std::string url() const;

    int requests() const { return requests_; }
    /// Body bytes written to all connections so far.
    std::uint64_t bodyBytesSent() const { return bodyBytesSent_; }

private:
    void serve(TcpConnection& connection);
    bool readRequest(TcpConnection& connection);
    void sendBody(TcpConnection& connection);

    const Behaviour behaviour_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<std::uint64_t> bodyBytesSent_{0};
    TcpServer server_;
};

}  // namespace standins
