// One attempt to connect to a chat server, and the connection that comes of it. Main thread.
//
// No event arrives from within a call, or after the socket is destroyed; an event may destroy it. What has
// been written by then is still sent.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>

#include "platform/core/Lifetime.h"
#include "platform/core/Timer.h"

class QTcpSocket;

namespace kx {

class BarrageSocket {
public:
    struct Events {
        /// No attempt could be made.
        std::function<void(const QString& error)> refused;
        std::function<void()> connected;
        std::function<void(std::string_view bytes)> read;
        /// The attempt has failed, or the connection is lost.
        std::function<void(const QString& error)> disconnected;
    };

    BarrageSocket(const QString& host, quint16 port, Events events);
    ~BarrageSocket();

    bool isConnected() const;
    void write(const QByteArray& bytes);

private:
    void connectTo(const QString& address, quint16 port);

    Events events_;
    QPointer<QTcpSocket> socket_;
    platform::Timer connectTimeout_;
    platform::Lifetime lifetime_;
};

}  // namespace kx
