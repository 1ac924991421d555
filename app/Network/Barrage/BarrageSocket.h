// One attempt to connect to a chat server, and the connection that comes of it. Main thread.
//
// No event arrives from within a call, or after the socket is destroyed; an event may destroy it. What has
// been written by then is still sent.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Lifetime.h"
#include "platform/core/Timer.h"

namespace platform {
class SerialQueue;
}  // namespace platform

class QTcpSocket;

namespace kx {

class BarrageSocket {
public:
    struct Events {
        /// No attempt could be made.
        std::function<void(const QString& error)> refused;
        std::function<void()> connected;
        std::function<void(std::string_view bytes)> read;
        /// Asked before each read: while it says no, the bytes wait, and the server is held back.
        std::function<bool()> takesBytes;
        /// The attempt has failed, or the connection is lost. A connection that the server closed is lost
        /// only once the client has taken every byte that came before the close.
        std::function<void(const QString& error)> disconnected;
    };

    BarrageSocket(const QString& host, quint16 port, Events events);
    ~BarrageSocket();

    /// For the connection's own work off the main thread: name look-ups and the reading of frames.
    static platform::SerialQueue& ioQueue();

    bool isConnected() const;
    void write(const QByteArray& bytes);
    /// Reads what has come while it took no bytes, or reports the loss that waited for it.
    void readWaiting();

private:
    void connectTo(const QString& address, quint16 port);
    bool takesBytes() const;
    /// Holds the loss back while bytes that came before it wait.
    void lost(const QString& error);

    Events events_;
    QPointer<QTcpSocket> socket_;
    /// The loss that waits for the client to take the last bytes.
    std::optional<QString> lostError_;
    platform::Timer connectTimeout_;
    platform::Lifetime lifetime_;
};

}  // namespace kx
