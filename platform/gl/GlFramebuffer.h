// A texture to draw into and to read back. Make and use it inside a GlContext::Scope.
#pragma once

#include "platform/gl/GlTexture.h"
#include "platform/media/PixelBufferPool.h"

namespace platform {

class GlFramebuffer {
public:
    explicit GlFramebuffer(Size size);

    bool isComplete() const { return complete_; }
    Size size() const { return texture_.size(); }
    const GlTexture& texture() const { return texture_; }

    /// Makes it the target of drawing, with a viewport of its size.
    void bind() const;

    /// Binds it and fills it with transparent black.
    void clear() const;

    /// Waits for the drawing and gives its result in BGRA, in a buffer that no later call writes to while
    /// it is held. Null if the framebuffer is incomplete.
    PixelBufferPtr read();

private:
    GlTexture texture_;
    GlObject object_;
    bool complete_ = false;
    PixelBufferPool pool_;
};

}  // namespace platform
