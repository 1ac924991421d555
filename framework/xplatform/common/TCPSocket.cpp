#include "framework/xplatform/common/TCPSocket.h"

#include <cerrno>

#include <sys/ioctl.h>
#include <sys/socket.h>

namespace kelu {
namespace {

bool wouldBlock() {
    return errno == EAGAIN || errno == EINTR;
}

}  // namespace

void CKELUTCPSocket::Attach(platform::FileDescriptor descriptor) {
    connection_.revoke();
    event_.Detach();
    descriptor_ = std::move(descriptor);
}

bool CKELUTCPSocket::SelectEvent(int events) {
    events_ = events;
    return event_.Attach(descriptor_.get(), events, [this](int ready) { OnReady(ready); });
}

std::ptrdiff_t CKELUTCPSocket::Send(const void* data, std::size_t length) {
    const auto sent = ::send(descriptor_.get(), data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent < 0 && wouldBlock() ? 0 : sent;
}

std::ptrdiff_t CKELUTCPSocket::Recv(void* buffer, std::size_t length) {
    return ::recv(descriptor_.get(), buffer, length, MSG_DONTWAIT);
}

std::size_t CKELUTCPSocket::GetUnReadDataLen() const {
    int length = 0;
    return ::ioctl(descriptor_.get(), FIONREAD, &length) == 0 ? static_cast<std::size_t>(length) : 0;
}

bool CKELUTCPSocket::HasEnded() const {
    char byte = 0;
    const auto peeked = ::recv(descriptor_.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && !wouldBlock());
}

void CKELUTCPSocket::OnReady(int ready) {
    if (sink_ == nullptr) {
        event_.Detach();
        return;
    }
    const bool isReadable = (ready & socketRead) != 0;
    if (isReadable && ((events_ & socketRead) == 0 || HasEnded())) {
        Attach({});
        sink_->OnClose(this);
        return;
    }
    auto reportWritable = connection_.bind([this, ready] {
        if ((ready & events_ & socketWrite) != 0 && sink_ != nullptr) {
            sink_->OnSend(this);
        }
    });
    if (isReadable) {
        sink_->OnRecv(this);
    }
    reportWritable();
}

}  // namespace kelu
