// One attempt to connect to a chat server, and the connection that comes of it. Main thread.
//
// The socket itself is read and written on the I/O queue, where its bytes go straight to the reader of
// frames (Events::read), so that a batch of commands reaches the main thread in one hop, at most once a
// frame while they come fast.
//
// No event arrives from within a call, or after the socket is destroyed; an event may destroy it. What has
// been written by then is still sent.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Lifetime.h"
#include "platform/core/Timer.h"

namespace platform {
class PollQueue;
}  // namespace platform

namespace kx {

class ChatLink;

class BarrageSocket {
public:
    struct Events {
        /// No attempt could be made.
        std::function<void(const QString& error)> refused;
        std::function<void()> connected;
        /// On the I/O queue: the bytes just read. True if they gave the main thread commands: the socket then
        /// reads no more, and the server is held back, until readWaiting().
        std::function<bool(std::string_view bytes)> read;
        /// The attempt has failed, or the connection is lost. A connection that the server closed is lost
        /// only once the client has taken every byte that came before the close.
        std::function<void(const QString& error)> disconnected;
    };

    BarrageSocket(const QString& host, quint16 port, Events events);
    ~BarrageSocket();

    /// For the connection's own work off the main thread: name look-ups, the socket, and the reading of
    /// frames.
    static platform::PollQueue& ioQueue();

    bool isConnected() const;
    void write(const QByteArray& bytes);
    /// The client has handed on all that the socket gave it: it reads on, or reports the loss that waited.
    void readWaiting();

private:
    void connectTo(const QString& address, quint16 port);
    /// Lets the link send what it was given and close; it reports nothing more.
    void closeLink();

    Events events_;
    /// Lives on the I/O queue; set once the name is resolved, and dropped once the attempt is given up.
    std::shared_ptr<ChatLink> link_;
    bool isConnected_ = false;
    platform::Timer connectTimeout_;
    platform::Lifetime lifetime_;
};

}  // namespace kx
