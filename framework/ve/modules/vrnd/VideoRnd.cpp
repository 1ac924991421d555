/*
 * Copies pictures for snapshots and chooses the renderer: the external one with a callback,
 * otherwise the one that draws into a view.
 */
#include "framework/ve/modules/vrnd/VideoRnd.h"

#include "framework/ve/modules/vrnd/VideoRendererExternal.h"
#include "framework/ve/modules/vrnd/VideoRndImpl.h"
#include "platform/media/PixelConversion.h"

namespace AVE {

platform::PixelBufferPtr makeSnapshot(const platform::PixelBuffer& picture) {
    // A new buffer, because the renderer reuses its own for the next picture.
    auto image = platform::PixelBuffer::create(platform::PixelFormat::rgba, picture.size());
    platform::copyPixels(picture, *image);
    return image;
}

std::unique_ptr<CVideoRnd> CVideoRnd::Create(VideoDataCallback callback, int channel) {
    if (callback) {
        return std::make_unique<VideoRendererExternal>(std::move(callback), channel);
    }
    return std::make_unique<CVideoRndImpl>();
}

}  // namespace AVE
