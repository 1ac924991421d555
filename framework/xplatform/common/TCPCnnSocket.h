// Makes one TCP connection without blocking. Lives on the task that calls Connect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/xplatform/common/SocketEvent.h"
#include "framework/xplatform/common/Timer.h"
#include "platform/core/UniqueHandle.h"

namespace kelu {

class CKELUTCPCnnSocket;

class CKELUITCPCnnSocketSink {
public:
    /// May destroy the socket.
    virtual void OnConnected(bool success, CKELUTCPCnnSocket* socket) = 0;

protected:
    ~CKELUITCPCnnSocketSink() = default;
};

class CKELUTCPCnnSocket {
public:
    CKELUTCPCnnSocket();

    void SetSink(CKELUITCPCnnSocketSink* sink) { sink_ = sink; }

    /// True if the attempt has begun; its outcome, a refusal too, then reaches the sink later.
    /// False for a text that is no IP address, and on a thread that is no task.
    bool Connect(const std::string& ip, std::uint16_t port, std::uint32_t timeoutMs);

    /// Hands the connection over, for CKELUTCPSocket::Attach.
    platform::FileDescriptor Detach();

private:
    void Finish(bool success);

    CKELUITCPCnnSocketSink* sink_ = nullptr;
    platform::FileDescriptor descriptor_;
    CKeluSocketEvent event_;
    CKELUTimer timeout_;
};

inline std::unique_ptr<CKELUTCPCnnSocket> KELUCreateNoneProxyCnnTCPSocket() {
    return std::make_unique<CKELUTCPCnnSocket>();
}

}  // namespace kelu
