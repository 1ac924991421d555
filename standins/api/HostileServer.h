// A web server on loopback that answers every request as a hostile peer would: with a body far larger than
// any client should hold, made as it is sent, with an answer that drips in a byte at a time and never ends,
// with a head that never ends, or with bytes of its own that no honest server would send. It reads each
// request whole first, so that an upload is not cut short, unless it is told to answer at once.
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
    /// A head that goes on for as long as the client reads it: as fast as the client takes it, or a line's
    /// worth (a byte of the endless line) each drip interval.
    enum class EndlessHead {
        none,
        line,       ///< A header line that never ends.
        headers,    ///< Header lines without end.
        continues,  ///< "100 Continue" heads, one after another.
    };

    struct Behaviour {
        int status = 200;
        /// The announced and sent length of the body; it is never held whole.
        std::uint64_t bodyBytes = 0;
        /// Zero sends the body as fast as the client takes it; else one byte each interval (real time).
        std::chrono::milliseconds dripInterval{0};
        /// If not empty, the whole answer as it goes on the wire, head and all, in place of the above; the
        /// connection ends after it. A drip interval sends it a byte at a time.
        std::string wire;
        /// If not none, in place of all of the above.
        EndlessHead endlessHead = EndlessHead::none;
        /// False answers as soon as the request's head has come, and reads none of its body.
        bool readsBody = true;
    };

    explicit HostileServer(Behaviour behaviour);
    /// Ends every answer that is still being sent.
    ~HostileServer();

    /// Such as "http://127.0.0.1:40123", without a closing slash.
    std::string url() const;

    int requests() const { return requests_; }
    /// Body bytes written to all connections so far.
    std::uint64_t bodyBytesSent() const { return bodyBytesSent_; }
    /// Bytes of endless heads written to all connections so far.
    std::uint64_t headBytesSent() const { return headBytesSent_; }
    /// Connections that the client ended while an answer was being sent to it: the server saw a write fail.
    int closedByClient() const { return closedByClient_; }

private:
    void serve(TcpConnection& connection);
    bool readRequest(TcpConnection& connection);
    void sendBody(TcpConnection& connection);
    void sendEndlessHead(TcpConnection& connection);

    const Behaviour behaviour_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<std::uint64_t> bodyBytesSent_{0};
    std::atomic<std::uint64_t> headBytesSent_{0};
    std::atomic<int> closedByClient_{0};
    TcpServer server_;
};

}  // namespace standins
