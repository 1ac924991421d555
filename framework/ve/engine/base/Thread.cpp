/*
 * Bounds a serial queue by counting the calls that are queued or running, so that a producer
 * blocks until one of them has finished.
 */
#include "framework/ve/engine/base/Thread.h"

#include <future>

namespace AVE {

bool CThread::RunAsync(std::function<void()> call) {
    std::unique_lock lock(lock_);
    // The thread itself must not wait: nobody else would make room.
    roomMade_.wait(lock, [this] { return closed_ || queuedCalls_ < maxQueuedCalls || queue_->isCurrent(); });
    if (closed_) {
        return false;
    }
    ++queuedCalls_;
    // Posted under the lock, so Close() cannot remove the queue in between.
    queue_->post([this, call = std::move(call)] {
        call();
        const CAutoLock finished(lock_);
        --queuedCalls_;
        roomMade_.notify_one();
    });
    return true;
}

int CThread::Run(const std::function<int()>& call) {
    // On the thread itself, waiting for a queued task would never end, so the call runs in place.
    if (std::unique_lock lock(lock_); !closed_ && queue_->isCurrent()) {
        lock.unlock();
        return call();
    }
    const auto task = std::make_shared<std::packaged_task<int()>>(std::cref(call));
    auto result = task->get_future();
    return RunAsync([task] { (*task)(); }) ? result.get() : -1;
}

void CThread::Close() {
    {
        const CAutoLock lock(lock_);
        closed_ = true;
    }
    roomMade_.notify_all();
    // The lock is free again here, because the remaining calls take it to count themselves off.
    queue_.reset();
}

}  // namespace AVE
