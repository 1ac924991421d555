// A TCP server on loopback with one thread for each connection, and the blocking socket that it hands out.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace standins {

/// One thread reads; any thread may write or close.
class TcpConnection {
public:
    explicit TcpConnection(int descriptor);
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection();

    /// To a port on loopback; null if it refuses.
    static std::shared_ptr<TcpConnection> connect(int port);

    /// At least one byte; nothing once the connection has ended.
    std::optional<std::string> readSome(std::size_t mostBytes = 65536);
    std::optional<std::string> readExactly(std::size_t count);

    /// Writes all of it, unmixed with other threads' writes. False once the connection has ended.
    bool write(std::string_view bytes);

    /// Ends both directions, and with them every blocked read and write.
    void close();
    /// Tells the peer that nothing more will be written.
    void finishWriting();

    int descriptor() const { return descriptor_; }

private:
    const int descriptor_;
    std::mutex writing_;
};

class TcpServer {
public:
    /// Runs on the connection's own thread; the connection is closed when it returns.
    using Session = std::function<void(const std::shared_ptr<TcpConnection>&)>;

    struct Options {
        std::string name = "tcp";    ///< For errors.
        int port = 0;                ///< 0 takes a free one.
        int receiveBufferBytes = 0;  ///< 0 leaves it to the kernel.
    };

    /// Listens when it returns; throws StandinError if it cannot.
    TcpServer(const Options& options, Session session);
    /// Closes every connection and waits for the sessions.
    ~TcpServer();

    int port() const { return port_; }
    void closeConnections();

private:
    struct Client;

    void acceptLoop();

    Session session_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::list<Client> clients_;
    std::thread acceptor_;
};

/// A loopback port that refuses connections for as long as this lives, because nobody else can take it.
class ClosedPort {
public:
    ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    ~ClosedPort();

    int port() const { return port_; }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

}  // namespace standins
