/*
 * Queues tags in arrival order and keeps bytes_ equal to the payload bytes that wait. push checks
 * the backlog first, and clears waiting media if it is too long or too large. From then on video
 * is held back until a key frame, while other tags and sequence headers still pass.
 */
#include "framework/ve/engine/transport/SendQueue.h"

#include <algorithm>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/transport/FlvTags.h"

namespace AVE {
namespace {

bool isMedia(const Message& tag) {
    return tag.type != MessageType::data && !isSequenceHeader(tag);
}

}  // namespace

void SendQueue::push(Message tag) {
    if (wouldOverflow(tag)) {
        dropMedia();
    }
    // Cleared before the test below, so that the key frame itself gets in.
    awaitingKeyFrame_ = awaitingKeyFrame_ && !isKeyFrame(tag);
    if (!(awaitingKeyFrame_ && tag.type == MessageType::video && isMedia(tag))) {
        bytes_ += tag.payload.size();
        tags_.push_back(std::move(tag));
    }
}

std::optional<Message> SendQueue::pop() {
    if (tags_.empty()) {
        return std::nullopt;
    }
    Message tag = std::move(tags_.front());
    tags_.pop_front();
    bytes_ -= tag.payload.size();
    return tag;
}

// Without waiting media there is nothing to drop, so this is false however many bytes wait.
bool SendQueue::wouldOverflow(const Message& tag) const {
    const auto oldest = std::ranges::find_if(tags_, isMedia);
    return oldest != tags_.end() && (msBetween(oldest->timeMs, tag.timeMs) > maxSpanMs || bytes_ > maxBytes);
}

void SendQueue::dropMedia() {
    for (const Message& tag : tags_) {
        bytes_ -= isMedia(tag) ? tag.payload.size() : 0;
    }
    CLog::RT("[WARN] rtmp -- send queue is full, drop %u frames.\n", std::erase_if(tags_, isMedia));
    awaitingKeyFrame_ = true;
}

}  // namespace AVE
