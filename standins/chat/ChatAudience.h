// Viewers who enter a room, chat, like, send gifts and light fireworks, by a script that repeats. They act
// only while somebody is logged in to see it. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "standins/chat/ChatServer.h"

namespace standins {

class ChatAudience {
public:
    /// Is told the number of each act, counted from 0, just before the act's command leaves. On the
    /// audience's thread.
    using Counter = std::function<void(std::size_t act)>;

    /// Each act is one command; they follow each other at `pace` until the audience is destroyed. With a
    /// counter, each line that is said ends in "#" and its act's number, so that its row can be told apart.
    ChatAudience(ChatServer& server, PlatformApi& api, std::int64_t roomId = demo::roomId,
                 std::chrono::microseconds pace = std::chrono::milliseconds(400), Counter counter = {});

private:
    struct Act;

    void run(const std::stop_token& stop, std::chrono::microseconds pace);
    void play(const Act& act);
    void sendGift(const Act& act, const ChatUser& viewer, nlohmann::json data);

    ChatServer& server_;
    const std::int64_t roomId_;
    const Counter counter_;
    std::vector<std::string> pictureUrls_;  ///< One for each viewer, then the postcard.
    std::atomic<std::size_t> actsPlayed_ = 0;
    std::jthread thread_;
};

}  // namespace standins
