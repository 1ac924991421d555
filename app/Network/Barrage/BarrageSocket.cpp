#include "app/Network/Barrage/BarrageSocket.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include "app/Common/Tool/DeviceTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr auto connectTimeout = 8s;
/// How long a closed socket may take to send what was written to it.
constexpr auto lingerTime = 5s;
/// What the socket takes from the system while the client takes nothing; beyond it, the server waits.
constexpr qint64 readBufferBytes = 1024 * 1024;

/// Calls a copy, since the event may destroy the socket that holds it.
template <typename Event, typename... Args>
void raise(Event event, const Args&... args) {
    event(args...);
}

}  // namespace

BarrageSocket::BarrageSocket(const QString& host, quint16 port, Events events) : events_(std::move(events)) {
    auto resolved = lifetime_.bind([this, host, port](const QString& address) {
        if (address.isEmpty()) {
            raise(events_.refused, QString("\"%1\" does not resolve").arg(host));
        } else {
            connectTo(address, port);
        }
    });
    // Looking a name up blocks.
    ioQueue().post([host, resolved] {
        platform::mainQueue().post(std::bind_front(resolved, DeviceTool::getIPV6(host)));
    });
}

platform::SerialQueue& BarrageSocket::ioQueue() {
    static auto* queue = new platform::SerialQueue("com.morvane.barragesocket");
    return *queue;
}

BarrageSocket::~BarrageSocket() {
    if (!socket_) {
        return;
    }
    socket_->disconnect();
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::ClosingState) {
        socket_->deleteLater();
        return;
    }
    platform::mainQueue().postAfter(lingerTime, [socket = socket_] { delete socket.data(); });
}

void BarrageSocket::connectTo(const QString& address, quint16 port) {
    socket_ = new QTcpSocket(QCoreApplication::instance());
    socket_->setReadBufferSize(readBufferBytes);
    const auto listen = [this](auto signal, auto handler, Qt::ConnectionType type = Qt::DirectConnection) {
        QObject::connect(socket_, signal, socket_, lifetime_.bind(handler), type);
    };
    listen(&QTcpSocket::connected, [this](auto&&...) {
        connectTimeout_.cancel();
        raise(events_.connected);
    });
    listen(&QTcpSocket::readyRead, [this](auto&&...) {
        if (takesBytes()) {
            const QByteArray bytes = socket_->readAll();
            raise(events_.read, std::string_view(bytes.constData(), bytes.size()));
        }
    });
    // Queued, because Qt may report an error from within a call.
    listen(
        &QTcpSocket::errorOccurred, [this](auto&&...) { lost(socket_->errorString()); },
        Qt::QueuedConnection);
    connectTimeout_.start(connectTimeout,
                          [this] { raise(events_.disconnected, QString("Connecting timed out")); });
    socket_->connectToHost(QHostAddress(address), port);
}

bool BarrageSocket::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void BarrageSocket::write(const QByteArray& bytes) {
    socket_->write(bytes);
}

bool BarrageSocket::takesBytes() const {
    return !events_.takesBytes || events_.takesBytes();
}

// A server's last words come just before it closes: what it sent is read, and handled, first. Bytes that
// wait in the socket's buffer outlive the connection.
void BarrageSocket::lost(const QString& error) {
    if (socket_->bytesAvailable() == 0 && takesBytes()) {
        raise(events_.disconnected, error);
        return;
    }
    lostError_ = error;
    readWaiting();
}

// Later, so that no event comes from within the call. A client that is still at work asks again once it
// has done.
void BarrageSocket::readWaiting() {
    platform::mainQueue().post(lifetime_.bind([this] {
        if (!socket_ || !takesBytes()) {
            return;
        }
        if (socket_->bytesAvailable() > 0) {
            const QByteArray bytes = socket_->readAll();
            raise(events_.read, std::string_view(bytes.constData(), bytes.size()));
        } else if (lostError_) {
            raise(events_.disconnected, *std::exchange(lostError_, std::nullopt));
        }
    }));
}

}  // namespace kx
