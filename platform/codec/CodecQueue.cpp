#include "platform/codec/CodecQueue.h"

#include <utility>

namespace platform {
namespace {

// One in the codec and one waiting keep the thread busy; more would only add delay.
constexpr int maxUnfinished = 2;

}  // namespace

void CodecQueue::submit(Job job) {
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return unfinished_ < maxUnfinished; });
        ++unfinished_;
    }
    queue_.post([this, job = std::move(job)] {
        job();
        const std::lock_guard lock(mutex_);
        --unfinished_;
        finished_.notify_one();
    });
}

}  // namespace platform
