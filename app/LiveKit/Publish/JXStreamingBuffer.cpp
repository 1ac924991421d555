/*
 * Frames enter a window sorted by timestamp, and the earliest moves on to the send list once the
 * window overflows; popFirstObject takes from the send list alone. When that list is full, a run
 * of predicted frames goes first, else a key picture, else the whole list. The first append starts
 * a timer whose ticks sample the list's length for the trend. One mutex guards the lists, and the
 * trend target's own mutex keeps a running tick and the buffer's end apart.
 */
#include "app/LiveKit/Publish/JXStreamingBuffer.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "app/LiveKit/Objects/PictureLosses.h"

namespace kx {
namespace {

constexpr std::size_t samplesPerTrend =
    JXStreamingBuffer::callBackInterval / JXStreamingBuffer::updateInterval;

bool isKeyFrame(const JXFramePtr& frame) {
    const auto* video = dynamic_cast<const JXVideoFrame*>(frame.get());
    return video && video->isKeyFrame;
}

// Audio is neither key nor predicted, so both dropping passes leave it in place.
bool isPredictedFrame(const JXFramePtr& frame) {
    const auto* video = dynamic_cast<const JXVideoFrame*>(frame.get());
    return video && !video->isKeyFrame;
}

JXFramePtr jxPopFirstObject(std::deque<JXFramePtr>& frames) {
    if (frames.empty()) {
        return nullptr;
    }
    JXFramePtr first = std::move(frames.front());
    frames.pop_front();
    return first;
}

std::size_t eraseBefore(std::deque<JXFramePtr>& frames, const std::deque<JXFramePtr>::iterator& end,
                        bool (*doomed)(const JXFramePtr&)) {
    const std::size_t before = frames.size();
    frames.erase(std::remove_if(frames.begin(), end, doomed), end);
    return before - frames.size();
}

/// Its units share a picture's time stamp, and follow one another.
std::int64_t picturesIn(const std::deque<JXFramePtr>& frames) {
    std::int64_t pictures = 0;
    std::optional<std::uint64_t> lastMs;
    for (const JXFramePtr& frame : frames) {
        if (dynamic_cast<const JXVideoFrame*>(frame.get()) && lastMs != frame->timestamp) {
            lastMs = frame->timestamp;
            ++pictures;
        }
    }
    return pictures;
}

}  // namespace

void JXStreamingBuffer::appendObject(JXFramePtr frame) {
    if (!frame) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (!std::exchange(startTimer_, true)) {
        // This counts as the first of five samples, so the first judgement comes after four ticks,
        // later ones after five.
        thresholdList_.push_back(list_.size());
        // The tick shares ownership of the target, so one that fires after the buffer's end finds
        // a null pointer, not a dead buffer.
        timer_.startRepeating(updateInterval, [target = trendTarget_] {
            const std::lock_guard ticking(target->mutex);
            if (target->buffer) {
                target->buffer->tick();
            }
        });
    }
    // Behind its equals, so that the units of one picture keep their order.
    const auto place = std::ranges::upper_bound(sortList_, frame->timestamp, {}, &JXFrame::timestamp);
    sortList_.insert(place, std::move(frame));
    if (sortList_.size() > sortWindow) {
        // Dropping comes before the push: at 50 frames at least one goes, so an append never takes
        // the list from 50 to 51 while dropping is on.
        removeExpireFrame();
        list_.push_back(jxPopFirstObject(sortList_));
    }
}

// Cancelling the timer from another thread does not wait for a tick that runs, and that tick reports to
// the delegate, which may be ending with the buffer.
void JXStreamingBuffer::endTrend() {
    {
        const std::lock_guard ticking(trendTarget_->mutex);
        trendTarget_->buffer = nullptr;
    }
    const std::lock_guard lock(mutex_);
    timer_.cancel();
}

JXFramePtr JXStreamingBuffer::popFirstObject() {
    const std::lock_guard lock(mutex_);
    return jxPopFirstObject(list_);
}

void JXStreamingBuffer::removeAllObject() {
    const std::lock_guard lock(mutex_);
    list_.clear();
}

std::size_t JXStreamingBuffer::releaseSortWindow() {
    const std::lock_guard lock(mutex_);
    std::ranges::move(sortList_, std::back_inserter(list_));
    // The move has left null pointers behind, which must not stay in the window.
    sortList_.clear();
    return list_.size();
}

std::size_t JXStreamingBuffer::count() const {
    const std::lock_guard lock(mutex_);
    return list_.size();
}

std::size_t JXStreamingBuffer::waitingCount() const {
    const std::lock_guard lock(mutex_);
    return sortList_.size() + list_.size();
}

std::int64_t JXStreamingBuffer::takeLastDropFrames() {
    const std::lock_guard lock(mutex_);
    return std::exchange(lastDropFrames_, 0);
}

void JXStreamingBuffer::removeExpireFrame() {
    if (list_.size() < maxCount || !needDropFrame_) {
        return;
    }
    // Losses are counted in pictures, drops in frames: a picture of three units adds one to the
    // first and three to the second.
    const std::int64_t pictures = picturesIn(list_);
    std::size_t dropped = expirePFrames();
    if (dropped == 0) {
        dropped = expireIFrames();
    }
    if (dropped == 0) {
        list_.clear();
    }
    lastDropFrames_ += static_cast<std::int64_t>(dropped);
    pictureLosses().lost(PictureStage::sendBuffer, pictures - picturesIn(list_));
}

/// The oldest run of predicted frames.
std::size_t JXStreamingBuffer::expirePFrames() {
    const auto first = std::ranges::find_if(list_, isPredictedFrame);
    // The run goes up to the next key frame, since predicted frames after a gap would lack their
    // reference. Key, P, P, audio, key, P becomes key, audio, key, P.
    return eraseBefore(list_, std::find_if(first, list_.end(), isKeyFrame), isPredictedFrame);
}

/// The units of the oldest key picture; one at time 0 takes the next with it.
std::size_t JXStreamingBuffer::expireIFrames() {
    const auto timed = std::ranges::find_if(
        list_, [](const JXFramePtr& frame) { return isKeyFrame(frame) && frame->timestamp; });
    // Without a timed key frame the search starts at the end, so the null-like iterator is never
    // read and all key frames go. With keys at 0, 40, 40 and 80 it stops at 80, and three frames
    // go.
    const auto next = std::find_if(timed, list_.end(), [&](const JXFramePtr& frame) {
        return isKeyFrame(frame) && frame->timestamp != (*timed)->timestamp;
    });
    return eraseBefore(list_, next, isKeyFrame);
}

JXBufferState JXStreamingBuffer::currentBufferState() const {
    std::size_t rises = 0;
    std::size_t previous = 0;
    for (const std::size_t sample : thresholdList_) {
        // An equal sample counts as a rise: 0, 2, 2, 5, 9 makes five rises.
        rises += sample >= std::exchange(previous, sample);
    }
    if (rises >= samplesPerTrend) {
        return JXBufferState::rising;
    }
    return thresholdList_.size() - rises >= samplesPerTrend ? JXBufferState::falling
                                                            : JXBufferState::undecided;
}

void JXStreamingBuffer::tick() {
    std::unique_lock lock(mutex_);
    thresholdList_.push_back(list_.size());
    if (thresholdList_.size() < samplesPerTrend) {
        return;
    }
    const JXBufferState state = currentBufferState();
    thresholdList_.clear();
    // The delegate may call the buffer back, which would lock this mutex again. The target's mutex
    // stays held, so the delegate must not call endTrend() from here.
    lock.unlock();
    if (delegate_ && state != JXBufferState::undecided) {
        delegate_->streamingBufferBufferState(*this, state);
    }
}

}  // namespace kx
