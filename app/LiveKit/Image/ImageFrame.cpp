/*
 * Moves a picture between memory and the GPU on demand and keeps the result; a drawn frame lends
 * its framebuffer's texture, so it is never uploaded.
 */
#include "app/LiveKit/Image/ImageFrame.h"

#include "app/LiveKit/Image/ImageContext.h"

namespace kx {

const platform::PixelBufferPtr& ImageFrame::pixels() {
    if (!pixels_) {
        const platform::GlContext::Scope scope(imageContext().gl());
        pixels_ = framebuffer_->read();
    }
    return pixels_;
}

const platform::GlTexture& ImageFrame::texture() {
    if (framebuffer_) {
        return framebuffer_->texture();
    }
    if (!uploaded_) {
        uploaded_ = imageContext().upload(*pixels_);
    }
    return *uploaded_;
}

}  // namespace kx
