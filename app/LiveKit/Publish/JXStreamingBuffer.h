// Holds the frames that wait to be sent: it puts them in order, drops some when they are too many, and judges
// whether their number grows. Any thread may call it and end it; its judgements run on the main queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "app/LiveKit/Objects/JXFrame.h"
#include "app/LiveKit/Objects/JXLiveState.h"
#include "platform/core/Timer.h"

namespace kx {

class JXStreamingBuffer;

class JXStreamingBufferDelegate {
public:
    /// On the main thread.
    virtual void streamingBufferBufferState(JXStreamingBuffer& buffer, JXBufferState state) = 0;

protected:
    ~JXStreamingBufferDelegate() = default;
};

class JXStreamingBuffer {
public:
    /// Frames reach the send list this many frames late.
    static constexpr std::size_t sortWindow = 10;
    /// The length of the send list at which dropping starts.
    static constexpr std::size_t maxCount = 50;
    static constexpr std::chrono::seconds updateInterval{1};
    static constexpr std::chrono::seconds callBackInterval{5};

    explicit JXStreamingBuffer(bool needDropFrame = true, JXStreamingBufferDelegate* delegate = nullptr)
        : needDropFrame_(needDropFrame), delegate_(delegate) {}
    ~JXStreamingBuffer() { endTrend(); }
    JXStreamingBuffer(const JXStreamingBuffer&) = delete;
    JXStreamingBuffer& operator=(const JXStreamingBuffer&) = delete;

    /// No judgement starts after it, and one under way has ended when it returns. An owner that is the
    /// delegate calls it before it begins to end itself.
    void endTrend();

    void appendObject(JXFramePtr frame);
    /// Null when the send list is empty.
    JXFramePtr popFirstObject();
    /// Empties the send list; the sort window keeps its frames.
    void removeAllObject();
    /// Moves the frames of the sort window, in their order, behind the send list, since no later frame will
    /// come to push them on, as at the end of a live; returns the length of the send list.
    std::size_t releaseSortWindow();

    /// The length of the send list.
    std::size_t count() const;
    /// The frames that it holds, in the sort window as well as in the send list.
    std::size_t waitingCount() const;
    /// How many frames were dropped since the last call.
    std::int64_t takeLastDropFrames();

private:
    // With the mutex held.
    void removeExpireFrame();
    std::size_t expirePFrames();
    std::size_t expireIFrames();
    JXBufferState currentBufferState() const;

    void tick();

    /// What the main queue's ticks reach the buffer through, so that a buffer that ends on another thread
    /// waits for the tick that runs.
    struct TrendTarget {
        explicit TrendTarget(JXStreamingBuffer* target) : buffer(target) {}
        std::mutex mutex;
        JXStreamingBuffer* buffer;
    };

    const bool needDropFrame_;
    JXStreamingBufferDelegate* const delegate_;

    mutable std::mutex mutex_;
    std::deque<JXFramePtr> sortList_;
    std::deque<JXFramePtr> list_;
    std::int64_t lastDropFrames_ = 0;
    std::vector<std::size_t> thresholdList_;
    bool startTimer_ = false;
    const std::shared_ptr<TrendTarget> trendTarget_ = std::make_shared<TrendTarget>(this);
    platform::Timer timer_;
};

}  // namespace kx
