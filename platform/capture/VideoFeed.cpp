#include "platform/capture/VideoFeed.h"

#include <algorithm>
#include <utility>

#include <libyuv.h>

#include "platform/capture/VideoSource.h"
#include "platform/media/PixelConversion.h"

namespace platform {
namespace {

constexpr int maxFrameRate = 60;
constexpr double maxZoom = 16;

/// The middle of `picture` that has the proportions of `size`, narrowed by `zoom`.
Rect visibleArea(Size picture, Size size, double zoom) {
    const Rect whole = placePicture(size, picture, ContentMode::fit);
    const double factor = zoom > 1 ? std::min(zoom, maxZoom) : 1;
    const int width = std::max(1, static_cast<int>(whole.width / factor));
    const int height = std::max(1, static_cast<int>(whole.height / factor));
    return {(picture.width - width) / 2, (picture.height - height) / 2, width, height};
}

PixelBufferPtr brightened(const PixelBuffer& picture, PixelBufferPool& pool) {
    // In 64ths, for blue, green, red and alpha: a slightly warm light.
    constexpr std::int8_t gains[16] = {76, 0, 0, 0, 0, 82, 0, 0, 0, 0, 84, 0, 0, 0, 0, 64};
    PixelBufferPtr result = pool.acquire(PixelFormat::bgra, picture.size());
    libyuv::ARGBColorMatrix(picture.data(), picture.stride(), result->data(), result->stride(), gains,
                            picture.width(), picture.height());
    return result;
}

}  // namespace

/// Shared with the jobs on the queue, which may outlive the feed.
struct VideoFeed::Mailbox {
    /// Returns whether the mailbox was empty.
    bool put(VideoSample sample) {
        const std::lock_guard lock(mutex);
        return !std::exchange(waiting, std::move(sample)).pixels;
    }

    VideoSample take() {
        const std::lock_guard lock(mutex);
        return std::exchange(waiting, {});
    }

    std::mutex mutex;
    VideoSample waiting;
    Signal<const VideoSample&> arrived;
};

VideoFeed::VideoFeed(std::shared_ptr<VideoSource> source, const Shape& shape, Queue& queue, Handler handler)
    : source_(std::move(source)),
      shape_(shape),
      queue_(queue),
      mailbox_(std::make_shared<Mailbox>()),
      handler_(mailbox_->arrived.connect(std::move(handler))),
      thread_("video-capture", {}, [this](MediaClock::time_point due) { return capture(due); }) {}

void VideoFeed::change(const Shape& shape, std::shared_ptr<VideoSource> source) {
    const std::lock_guard lock(mutex_);
    shape_ = shape;
    if (source) {
        source_ = std::move(source);
    }
}

MediaClock::duration VideoFeed::capture(MediaClock::time_point due) {
    std::unique_lock lock(mutex_);
    const Shape shape = shape_;
    const std::shared_ptr<VideoSource> source = source_;
    lock.unlock();

    if (const VideoSample taken = source->pictureAt(due, shape.size); taken.pixels) {
        VideoSample sample{shaped(taken.pixels, shape), taken.time};
        capturedPictures().notify(sample);
        if (mailbox_->put(std::move(sample))) {
            queue_.post([mailbox = mailbox_] { mailbox->arrived.notify(mailbox->take()); });
        }
    }
    return durationOf(1, std::clamp(shape.frameRate, 1, maxFrameRate));
}

PixelBufferPtr VideoFeed::shaped(PixelBufferPtr picture, const Shape& shape) {
    const Size size = shape.size.isEmpty() ? picture->size() : shape.size;
    picture = cropped(picture, visibleArea(picture->size(), size, shape.zoom));
    picture = converted(picture, PixelFormat::bgra, size, pool_);
    if (shape.brightened) {
        picture = brightened(*picture, pool_);
    }
    if (shape.mirrored) {
        picture = mirrored(picture, pool_);
    }
    return turned(picture, shape.turnDegrees, pool_);
}

// Never destroyed: a camera still capturing while the process exits notifies through it after the statics
// have gone.
Signal<const VideoSample&>& capturedPictures() {
    static auto* signal = new Signal<const VideoSample&>;
    return *signal;
}

}  // namespace platform
