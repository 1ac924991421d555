// A bad network: a TCP relay to a loopback port that cuts, stalls, throttles and splits. Any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace standins {

class Relay {
public:
    explicit Relay(int targetPort, int port = 0);
    ~Relay();

    int port() const;

    /// Closes the open connections; new ones pass.
    void cut();
    /// While set, new connections are closed as soon as they are accepted.
    void setRefusing(bool refusing);
    /// Closes each later connection once its client has sent this much; 0 for no limit.
    void setCutAfterBytes(std::size_t bytes);
    /// While set, nothing passes in either direction, and the senders' buffers fill.
    void setStalled(bool stalled);
    /// For each direction of each connection; 0 for no limit.
    void setBytesPerSecond(std::size_t rate);
    /// Passes data on in pieces of at most this size, with a short pause after each; 0 for no limit.
    void setPieceBytes(std::size_t bytes);

    /// How many connections have been accepted, refused ones included.
    std::size_t connectionCount() const;
    std::size_t openConnectionCount() const;
    /// The first mebibyte that the client of a connection sent; connections count from 0.
    std::string sentByClient(std::size_t connection) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standins
