// A connected, non-blocking TCP socket. Lives on the task that calls SelectEvent.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/xplatform/common/SocketEvent.h"
#include "platform/core/Lifetime.h"
#include "platform/core/UniqueHandle.h"

namespace kelu {

class CKELUTCPSocket;

/// Each call may destroy the socket.
class CKELUITCPSocketSink {
public:
    /// Repeats until all has been read.
    virtual void OnRecv(CKELUTCPSocket* socket) = 0;
    /// Repeats while there is room to write: select socketWrite only while bytes are waiting.
    virtual void OnSend(CKELUTCPSocket*) {}
    /// End of stream or a reset, after the last byte has been offered. Nothing follows.
    virtual void OnClose(CKELUTCPSocket* socket) = 0;

protected:
    ~CKELUITCPSocketSink() = default;
};

class CKELUTCPSocket {
public:
    void SetSink(CKELUITCPSocketSink* sink) { sink_ = sink; }
    /// Closes the earlier connection. Nothing is reported before SelectEvent.
    void Attach(platform::FileDescriptor descriptor);
    /// socketRead, socketWrite or both, in place of the earlier choice.
    bool SelectEvent(int events);

    /// The bytes written: 0 when there is no room now, negative when the connection is broken.
    std::ptrdiff_t Send(const void* data, std::size_t length);
    /// The bytes read: 0 when the peer has closed, negative on an error or when nothing waits.
    std::ptrdiff_t Recv(void* buffer, std::size_t length);
    std::size_t GetUnReadDataLen() const;

private:
    void OnReady(int ready);
    bool HasEnded() const;

    CKELUITCPSocketSink* sink_ = nullptr;
    int events_ = 0;
    platform::FileDescriptor descriptor_;
    CKeluSocketEvent event_;
    platform::Lifetime connection_;
};

inline std::unique_ptr<CKELUTCPSocket> KELUCreateTCPSocket() {
    return std::make_unique<CKELUTCPSocket>();
}

}  // namespace kelu
