// The engine's side of an app's video filter. Filtered pictures reach `Output` on the camera queue.
#pragma once

#include <functional>
#include <memory>

#include "framework/ve/modules/vcap/plugins/VideoFilter.h"
#include "platform/core/Queue.h"

namespace AVE {

class VideoFilterClient : public VideoFilter::Client {
public:
    using Output = std::function<void(const platform::PixelBufferPtr& picture, std::int64_t timestamp)>;

    /// Null for a buffer type that is neither synchronous nor asynchronous. The queue must live until
    /// Destroy().
    static std::shared_ptr<VideoFilterClient> Create(int bufferType, platform::Queue& cameraQueue,
                                                     Output output);

    /// At each tick of the display clock, on its thread: collects one picture of an asynchronous filter.
    virtual void OnRender() {}
};

/// Copies a picture into a buffer that the filter or the encoder lent, scaled to the buffer's size; a buffer
/// of another height is logged, since it usually means a pool that has not yet followed a new size.
void CopyVideoFrameToPixelBuffer(const platform::PixelBuffer& picture, platform::PixelBuffer& buffer);

/// Hands a camera picture to the filter, in the way that its buffer type asks for.
void feedFilter(VideoFilter& filter, const platform::PixelBufferPtr& picture, std::int64_t timestamp);

}  // namespace AVE
