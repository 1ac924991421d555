// The server's side of the chat's framing. Any thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace standins {

class TcpConnection;

/// A frame from a client.
struct ChatFrame {
    static constexpr int heartbeatType = 10073;

    std::string header;  ///< As it came.
    int type = 0;
    nlohmann::json command;  ///< An empty object for a heartbeat.
};

/// Nothing once the connection has ended, or if the client breaks the format.
std::optional<ChatFrame> readChatFrame(TcpConnection& connection);

/// `payload` is a command or an array of commands.
std::string encodeChatFrame(const nlohmann::json& payload, bool compressed);

}  // namespace standins
