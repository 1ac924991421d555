// What a chat server that means harm sends, or does not send: for the tests that hold the client against
// it. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "standins/base/TcpServer.h"

namespace standins {

/// A frame whose payload of a few hundred kilobytes inflates to about `inflatedBytes` of "getuc" commands.
/// Its header announces `announced` bytes, or else the truth.
std::string inflationBomb(std::size_t inflatedBytes, std::optional<std::uint32_t> announced = std::nullopt);

/// "getuc" commands with the counts 1 to `count`, `perFrame` to a frame, every other frame compressed.
std::string commandFlood(int count, int perFrame);

/// Takes connections and all they send, and never answers.
class SilentChatServer {
public:
    SilentChatServer();

    /// This server as an element of PlatformState::chatServers.
    nlohmann::json listEntry() const;
    int connections() const { return connections_; }

private:
    std::atomic<int> connections_ = 0;
    TcpServer server_;
};

}  // namespace standins
