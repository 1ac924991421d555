// What camera and screen grab share: a thread that reads a source at a frame rate, shapes each picture and
// hands the newest to a queue. Any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Queue.h"
#include "platform/core/Signal.h"
#include "platform/media/PacedThread.h"
#include "platform/media/PixelBufferPool.h"

namespace platform {

class VideoSource;

class VideoFeed {
public:
    using Handler = std::function<void(const VideoSample&)>;

    struct Shape {
        Size size;  ///< Empty for the source's own.
        int frameRate = 30;
        double zoom = 1;
        bool mirrored = false;
        int turnDegrees = 0;
        bool brightened = false;
    };

    /// Its destruction waits for the handler, if that is running on another thread.
    VideoFeed(std::shared_ptr<VideoSource> source, const Shape& shape, Queue& queue, Handler handler);

    /// A null `source` keeps the present one.
    void change(const Shape& shape, std::shared_ptr<VideoSource> source = nullptr);

private:
    struct Mailbox;

    MediaClock::duration capture(MediaClock::time_point due);
    PixelBufferPtr shaped(PixelBufferPtr picture, const Shape& shape);

    std::mutex mutex_;
    std::shared_ptr<VideoSource> source_;
    Shape shape_;
    PixelBufferPool pool_;
    Queue& queue_;
    std::shared_ptr<Mailbox> mailbox_;
    Subscription handler_;
    PacedThread thread_;
};

/// Every picture that a feed takes from its source, BGRA and shaped, on the feed's thread at the moment it
/// is taken: for a measurement that follows a picture from its capture on. Nobody listens in the program.
Signal<const VideoSample&>& capturedPictures();

}  // namespace platform
