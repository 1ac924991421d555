// The tags that wait for the publishing connection. It never holds more than a few seconds, and what it
// lets through always decodes. Its owner locks it.
#pragma once

#include <deque>
#include <optional>

#include "framework/ve/engine/transport/Message.h"

namespace AVE {

class SendQueue {
public:
    static constexpr std::int64_t maxSpanMs = 3000;
    static constexpr std::size_t maxBytes = Message::maxBytes;

    /// On overflow all waiting media is dropped, and pictures resume with the next key frame.
    void push(Message tag);
    std::optional<Message> pop();

    void skipToKeyFrame() { awaitingKeyFrame_ = true; }

private:
    bool wouldOverflow(const Message& tag) const;
    void dropMedia();

    std::deque<Message> tags_;
    std::size_t bytes_ = 0;
    bool awaitingKeyFrame_ = true;
};

}  // namespace AVE
