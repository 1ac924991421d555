// A server on loopback that takes every connection and never answers: the kernel completes each handshake
// into a backlog that nobody accepts from, so that a client's requests go out and nothing comes back. It
// costs the test one descriptor, however many connect. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/UniqueHandle.h"

namespace test {

class SilentServer {
public:
    SilentServer();

    /// Such as "http://127.0.0.1:40123", without a closing slash.
    std::string url() const;
    std::uint16_t port() const { return port_; }

private:
    platform::FileDescriptor socket_;
    std::uint16_t port_ = 0;
};

/// This process's connected TCP sockets whose peer is one of `ports` on loopback.
int connectionsTo(std::span<const std::uint16_t> ports);

}  // namespace test
