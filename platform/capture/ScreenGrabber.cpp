#include "platform/capture/ScreenGrabber.h"

#include <utility>

#include "platform/capture/VideoSource.h"

namespace platform {

CaptureResult ScreenGrabber::start(int frameRate, Queue& queue, VideoFeed::Handler handler) {
    stop();
    std::shared_ptr<VideoSource> source;
    CaptureResult result = openScreenSource(source);
    if (result) {
        feed_ = std::make_unique<VideoFeed>(std::move(source), VideoFeed::Shape{.frameRate = frameRate},
                                            queue, std::move(handler));
    }
    return result;
}

}  // namespace platform
