#include "framework/xplatform/common/TCPCnnSocket.h"

#include <cerrno>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kelu {
namespace {

constexpr std::uint32_t timeoutTimer = 1;

bool isConnected(int descriptor) {
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

CKELUTCPCnnSocket::CKELUTCPCnnSocket() : timeout_([this](std::uint32_t) { Finish(false); }) {}

bool CKELUTCPCnnSocket::Connect(const std::string& ip, std::uint16_t port, std::uint32_t timeoutMs) {
    Detach();
    const addrinfo hints{.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (::getaddrinfo(ip.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    const platform::UniqueHandle<addrinfo, ::freeaddrinfo> address(found);
    descriptor_.reset(::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!descriptor_) {
        return false;
    }
    const int on = 1;
    ::setsockopt(descriptor_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(descriptor_.get(), address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
        return timeout_.SetTimer(0, timeoutTimer, true);
    }
    return event_.Attach(descriptor_.get(), socketWrite, [this](int) {
        Finish(isConnected(descriptor_.get()));
    }) && timeout_.SetTimer(timeoutMs, timeoutTimer, true);
}

platform::FileDescriptor CKELUTCPCnnSocket::Detach() {
    event_.Detach();
    timeout_.KillTimer();
    return std::move(descriptor_);
}

void CKELUTCPCnnSocket::Finish(bool success) {
    if (auto descriptor = Detach(); success) {
        descriptor_ = std::move(descriptor);
    }
    if (sink_ != nullptr) {
        sink_->OnConnected(success, this);
    }
}

}  // namespace kelu
