#include "standins/api/HostileServer.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace standins {
namespace {

constexpr std::size_t sendPieceBytes = 64 << 10;
constexpr std::size_t largestHeadBytes = 64 << 10;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// 0 if the head announces no body.
std::uint64_t contentLength(const std::string& head) {
    const std::string lower = lowerCase(head);
    const auto at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoull(lower.substr(at + 17));
}

}  // namespace

HostileServer::HostileServer(Behaviour behaviour)
    : behaviour_(behaviour),
      server_({.name = "hostile"},
              [this](const std::shared_ptr<TcpConnection>& connection) { serve(*connection); }) {}

HostileServer::~HostileServer() {
    stopping_ = true;
    server_.closeConnections();
}

std::string HostileServer::url() const {
    return "http://127.0.0.1:" + std::to_string(server_.port());
}

void HostileServer::serve(TcpConnection& connection) {
    if (!readRequest(connection)) {
        return;
    }
    ++requests_;
    if (behaviour_.endlessHead != EndlessHead::none) {
        sendEndlessHead(connection);
        return;
    }
    if (!behaviour_.wire.empty()) {
        if (behaviour_.dripInterval.count() == 0) {
            connection.write(behaviour_.wire);
            return;
        }
        for (const char byte : behaviour_.wire) {
            if (stopping_ || !connection.write(std::string(1, byte))) {
                return;
            }
            std::this_thread::sleep_for(behaviour_.dripInterval);
        }
        return;
    }
    const std::string head = "HTTP/1.1 " + std::to_string(behaviour_.status) +
                             " Whatever\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(behaviour_.bodyBytes) + "\r\nConnection: close\r\n\r\n";
    if (connection.write(head)) {
        sendBody(connection);
    }
}

bool HostileServer::readRequest(TcpConnection& connection) {
    std::string received;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const auto piece = connection.readSome();
        if (!piece || received.size() > largestHeadBytes) {
            return false;
        }
        received += *piece;
    }
    if (!behaviour_.readsBody) {
        return true;
    }
    std::uint64_t bodyLeft = contentLength(received.substr(0, headEnd + 2));
    bodyLeft -= std::min<std::uint64_t>(bodyLeft, received.size() - headEnd - 4);
    while (bodyLeft > 0) {
        const auto piece = connection.readSome(std::min<std::uint64_t>(bodyLeft, sendPieceBytes));
        if (!piece) {
            return false;
        }
        bodyLeft -= std::min<std::uint64_t>(bodyLeft, piece->size());
    }
    return true;
}

void HostileServer::sendBody(TcpConnection& connection) {
    const bool drips = behaviour_.dripInterval.count() > 0;
    const std::string piece(drips ? 1 : sendPieceBytes, ' ');
    for (std::uint64_t left = behaviour_.bodyBytes; left > 0 && !stopping_;) {
        const std::size_t count = std::min<std::uint64_t>(left, piece.size());
        if (!connection.write(std::string_view(piece).substr(0, count))) {
            closedByClient_ += stopping_ ? 0 : 1;
            return;
        }
        left -= count;
        bodyBytesSent_ += count;
        if (drips) {
            std::this_thread::sleep_for(behaviour_.dripInterval);
        }
    }
}

void HostileServer::sendEndlessHead(TcpConnection& connection) {
    std::string start;
    std::string unit;
    switch (behaviour_.endlessHead) {
    case EndlessHead::line:
        start = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Endless: ";
        unit = "a";
        break;
    case EndlessHead::headers:
        start = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        unit = "X-Pad: a\r\n";
        break;
    case EndlessHead::continues:
    case EndlessHead::none: unit = "HTTP/1.1 100 Continue\r\n\r\n"; break;
    }
    const bool drips = behaviour_.dripInterval.count() > 0;
    std::string piece = unit;
    while (!drips && piece.size() < sendPieceBytes) {
        piece += unit;
    }
    if (!connection.write(start)) {
        return;
    }
    while (!stopping_) {
        if (!connection.write(piece)) {
            closedByClient_ += stopping_ ? 0 : 1;
            return;
        }
        headBytesSent_ += piece.size();
        if (drips) {
            std::this_thread::sleep_for(behaviour_.dripInterval);
        }
    }
}

}  // namespace standins
