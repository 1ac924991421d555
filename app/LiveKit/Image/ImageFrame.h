// One picture in a filter graph, in memory or on the GPU. It crosses over only when a stage asks for the
// other form, and then once. Processing queue.
#pragma once

#include <memory>

#include "platform/gl/GlFramebuffer.h"

namespace kx {

class ImageFrame {
public:
    /// A filter keeps a still picture for all the frames that follow.
    enum class Kind { live, still };

    explicit ImageFrame(platform::PixelBufferPtr pixels, Kind kind = Kind::live)
        : pixels_(std::move(pixels)), kind_(kind) {}
    /// The framebuffer must be complete.
    explicit ImageFrame(std::shared_ptr<platform::GlFramebuffer> drawn) : framebuffer_(std::move(drawn)) {}

    platform::Size size() const { return pixels_ ? pixels_->size() : framebuffer_->size(); }
    bool isStill() const { return kind_ == Kind::still; }

    /// BGRA; it may be kept, but not written to.
    const platform::PixelBufferPtr& pixels();
    /// Inside a scope of the image context.
    const platform::GlTexture& texture();

private:
    platform::PixelBufferPtr pixels_;
    std::shared_ptr<platform::GlFramebuffer> framebuffer_;
    std::shared_ptr<platform::GlTexture> uploaded_;
    Kind kind_ = Kind::live;
};

using ImageFramePtr = std::shared_ptr<ImageFrame>;

}  // namespace kx
