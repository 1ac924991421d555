// Pictures of the whole screen, in BGRA and at the screen's size. One thread at a time may use it.
// They arrive as a Camera's do: on the given queue, with late ones dropped.
#pragma once

#include <memory>

#include "platform/capture/CaptureResult.h"
#include "platform/capture/VideoFeed.h"

namespace platform {

class ScreenGrabber {
public:
    /// `queue` must live until stop().
    CaptureResult start(int frameRate, Queue& queue, VideoFeed::Handler handler);

    /// Afterwards the handler is not running on another thread and is not called again.
    void stop() { feed_.reset(); }

    bool isRunning() const { return feed_ != nullptr; }

private:
    std::unique_ptr<VideoFeed> feed_;
};

}  // namespace platform
