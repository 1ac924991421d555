#include "app/Network/Barrage/BarrageSocket.h"

#include "app/Common/Tool/DeviceTool.h"
#include "app/Network/Barrage/ChatLink.h"
#include "platform/core/MainQueue.h"
#include "platform/core/PollQueue.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr auto connectTimeout = 8s;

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

platform::PollQueue& BarrageSocket::ioQueue() {
    static auto* queue = new platform::PollQueue("com.morvane.barragesocket");
    return *queue;
}

BarrageSocket::~BarrageSocket() {
    closeLink();
}

void BarrageSocket::closeLink() {
    if (link_) {
        ioQueue().post([link = std::move(link_)] { link->close(); });
    }
}

void BarrageSocket::connectTo(const QString& address, quint16 port) {
    ChatLink::Events events{
        // A link that was given up on has nothing more to say.
        .connected = lifetime_.bind([this] {
            if (!link_) {
                return;
            }
            connectTimeout_.cancel();
            isConnected_ = true;
            raise(events_.connected);
        }),
        .lost = lifetime_.bind([this](const std::string& error) {
            if (!link_) {
                return;
            }
            connectTimeout_.cancel();
            isConnected_ = false;
            raise(events_.disconnected, QString::fromStdString(error));
        }),
        .read = events_.read,
    };
    link_ = std::make_shared<ChatLink>(ioQueue(), std::move(events));
    // The attempt ends with it, so that a late answer of the server connects nothing.
    connectTimeout_.start(connectTimeout, [this] {
        closeLink();
        raise(events_.disconnected, QString("Connecting timed out"));
    });
    ioQueue().post([link = link_, address = address.toStdString(), port] { link->connect(address, port); });
}

bool BarrageSocket::isConnected() const {
    return isConnected_;
}

void BarrageSocket::write(const QByteArray& bytes) {
    if (link_) {
        ioQueue().post(
            [link = link_, bytes = bytes.toStdString()]() mutable { link->write(std::move(bytes)); });
    }
}

// A client that is still at work asks again once it has done.
void BarrageSocket::readWaiting() {
    if (link_) {
        ioQueue().post([link = link_] { link->resume(); });
    }
}

}  // namespace kx
