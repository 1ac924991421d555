/*
 * Connects an app's filter to the camera queue in two ways. feedFilter() hands over a picture by
 * the buffer type that the filter reports, and Create() picks the client that takes results back
 * by the same type, so both must test it in the same order. The synchronous client passes a result
 * on within the filter's call. The asynchronous one keeps results in a ring, from which a display
 * tick fetches one at a time through a job on the camera queue. After Destroy() neither begins to
 * pass on another result.
 */
#include "framework/ve/modules/vcap/VideoFilterClients.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "framework/ve/engine/base/Log.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/PixelConversion.h"

namespace AVE {
namespace {

using platform::PixelBufferPtr;

// Calls the output on whatever thread the filter answers from, so the filter has to answer within
// OnProcess for the result to stay on the camera queue.
class VideoFilterSyncClient : public VideoFilterClient, private VideoFilterCallback {
public:
    explicit VideoFilterSyncClient(Output output) : output_(std::move(output)) {}

    void Destroy() override { attached_ = false; }
    VideoFilter::Input GetInterface() override { return static_cast<VideoFilterCallback*>(this); }

private:
    void OnProcess(const PixelBufferPtr& picture, std::uint64_t timestamp) override {
        if (attached_ && picture) {
            output_(picture, static_cast<std::int64_t>(timestamp));
        }
    }

    const Output output_;
    std::atomic<bool> attached_ = true;
};

// A ring of pictures: the filter dequeues a buffer, fills it and queues it, and collect() takes
// the oldest. The mutex guards the ring, since filter, display tick and camera queue all reach it.
class VideoFilterAsyncClient : public VideoFilterClient,
                               private VideoBufferPool,
                               public std::enable_shared_from_this<VideoFilterAsyncClient> {
public:
    VideoFilterAsyncClient(platform::Queue& cameraQueue, Output output)
        : cameraQueue_(cameraQueue), output_(std::move(output)) {}

    void Destroy() override {
        const std::lock_guard lock(mutex_);
        attached_ = false;
    }

    VideoFilter::Input GetInterface() override { return static_cast<VideoBufferPool*>(this); }

    void OnRender() override {
        const std::lock_guard lock(mutex_);
        if (attached_ && pending_ > 0) {
            // The job shares ownership, so the client outlives it even if it is released
            // meanwhile. Posting under the mutex while attached keeps the queue from being used
            // after Destroy().
            cameraQueue_.post([self = shared_from_this()] { self->collect(); });
        }
    }

private:
    static constexpr int slotCount = 4;

    // A null picture marks a slot with no buffer.
    struct Slot {
        PixelBufferPtr picture;
        std::int64_t timestamp = 0;
    };

    // With readIndex_ 3 and two pending, (3 + 2) % 4 gives slot 1. With four pending it is
    // readIndex_ itself, so callers rule out a full ring first.
    int writeIndex() const { return (readIndex_ + pending_) % slotCount; }

    int DequeueInputBuffer(int width, int height, int) override {
        const std::lock_guard lock(mutex_);
        if (!attached_ || pending_ == slotCount) {
            return -1;
        }
        // The ring does not advance until the buffer is queued, so a second dequeue before that
        // replaces this buffer. Only one may be out at a time.
        slots_[writeIndex()].picture = pool_.acquire(platform::PixelFormat::bgra, {width, height});
        if (!slots_[writeIndex()].picture) {
            CLog::RT("[ERROR] video filter client -- CVPixelBufferPoolCreatePixelBuffer failed:%d\n", -1);
            return -1;
        }
        return writeIndex();
    }

    PixelBufferPtr GetInputBuffer(int index) override {
        const std::lock_guard lock(mutex_);
        return attached_ && index >= 0 && index < slotCount ? slots_[index].picture : nullptr;
    }

    void QueueInputBuffer(int, int, int, int, std::uint64_t timestamp) override {
        const std::lock_guard lock(mutex_);
        // The index is not consulted: the slot at writeIndex() is the one queued, and an empty one
        // means that nothing was dequeued.
        if (pending_ < slotCount && slots_[writeIndex()].picture) {
            slots_[writeIndex()].timestamp = static_cast<std::int64_t>(timestamp);
            ++pending_;
        }
    }

    void collect() {
        std::unique_lock lock(mutex_);
        // Checked again, because several ticks may have posted jobs for the same picture, or
        // Destroy() came in between.
        if (!attached_ || pending_ == 0) {
            return;
        }
        // Emptying the slot keeps QueueInputBuffer from accepting an old picture there on the next
        // round.
        const Slot slot = std::exchange(slots_[readIndex_], {});
        readIndex_ = (readIndex_ + 1) % slotCount;
        --pending_;
        // The output draws and publishes, so the filter must be able to use the ring meanwhile.
        lock.unlock();
        output_(slot.picture, slot.timestamp);
    }

    platform::Queue& cameraQueue_;
    const Output output_;
    std::mutex mutex_;
    bool attached_ = true;
    platform::PixelBufferPool pool_;
    std::array<Slot, slotCount> slots_;
    int readIndex_ = 0;
    int pending_ = 0;
};

template <typename Interface>
Interface* inputOf(VideoFilter& filter) {
    // A filter whose interface does not match its buffer type gives null, and its picture is
    // dropped.
    const VideoFilter::Input input = filter.GetInterface();
    return std::holds_alternative<Interface*>(input) ? std::get<Interface*>(input) : nullptr;
}

}  // namespace

std::shared_ptr<VideoFilterClient> VideoFilterClient::Create(int bufferType, platform::Queue& cameraQueue,
                                                             Output output) {
    // A filter that reports both types is treated as synchronous.
    if (bufferType & synchronousPixelBuffers) {
        return std::make_shared<VideoFilterSyncClient>(std::move(output));
    }
    return bufferType & pixelBuffers
               ? std::make_shared<VideoFilterAsyncClient>(cameraQueue, std::move(output))
               : nullptr;
}

void CopyVideoFrameToPixelBuffer(const platform::PixelBuffer& picture, platform::PixelBuffer& buffer) {
    // Only logged; the copy goes ahead.
    if (picture.height() != buffer.height()) {
        CLog::RT("[ERROR] vcap -- height[%d]!=dst_height[%d] \n", picture.height(), buffer.height());
    }
    platform::copyPixels(picture, buffer);
}

void feedFilter(VideoFilter& filter, const PixelBufferPtr& picture, std::int64_t timestamp) {
    const int bufferType = filter.SupportBufferType();
    if (bufferType & synchronousPixelBuffers) {
        if (auto* callback = inputOf<VideoFilterCallback>(filter)) {
            callback->OnProcess(picture, timestamp);
        }
    } else if (auto* pool = bufferType & pixelBuffers ? inputOf<VideoBufferPool>(filter) : nullptr) {
        const int index = pool->DequeueInputBuffer(picture->width(), picture->height(), picture->stride());
        // A negative index, as from a full ring, drops the picture instead of waiting, which would
        // hold up the camera queue.
        if (const PixelBufferPtr buffer = index >= 0 ? pool->GetInputBuffer(index) : nullptr) {
            CopyVideoFrameToPixelBuffer(*picture, *buffer);
            pool->QueueInputBuffer(index, picture->width(), picture->height(), picture->stride(), timestamp);
        }
    }
}

}  // namespace AVE
